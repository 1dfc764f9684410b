/*
 * Gives each fault kind its fixed text; faultKindText builds a fault only to reuse what(), so both
 * share one table.
 */
#include "app/RuntimeFault.h"

const char* RuntimeFault::what() const noexcept
{
    switch (kind) {
    case FaultKind::NilObject: return "Nil Object Exception";
    case FaultKind::OutOfBounds: return "Out of Bounds Exception";
    case FaultKind::TypeMismatch: return "Type Mismatch Exception";
    case FaultKind::IllegalCast: return "Illegal cast Exception";
    case FaultKind::StackOverflow: return "Stack overflow Exception";
    }
    // Reached only for a value that is none of the listed kinds.
    return "Runtime Exception";
}

QString faultKindText(FaultKind kind)
{
    return QString::fromLatin1(RuntimeFault(kind).what());
}
