#pragma once
// Our own look-ups (controls by name, menu items by name, indexes) throw RuntimeFault; the operations that
// report these faults catch it and show the matching text. No exception crosses the Qt event loop.

#include <QString>

#include <exception>

enum class FaultKind { NilObject, OutOfBounds, TypeMismatch, IllegalCast, StackOverflow };

struct RuntimeFault : std::exception {
    explicit RuntimeFault(FaultKind k) : kind(k) {}
    FaultKind kind;
    const char* what() const noexcept override;
};

// "Nil Object Exception", "Out of Bounds Exception", ...
QString faultKindText(FaultKind kind);
