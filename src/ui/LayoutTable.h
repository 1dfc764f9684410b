#pragma once
// Typed layout tables: a window's own settings and each of its controls, as constant data that one generic
// builder (LayoutBuilder.h) applies. Frames are in pixels relative to the window's content area.

#include <QRgb>

#include <cstdint>

class QString;
class QWidget;

namespace layout {

using CatalogueText = QString (*)(const QString& language);

enum class Kind : std::uint8_t {
    Custom,        // made by the entry's create function (the toolbar)
    TextField,     // QLineEdit
    PopupMenu,     // QComboBox, not editable
    ListBox,       // QTableView
    Label,         // QLabel
    ProgressWheel, // ProgressWheel
    Separator,     // SeparatorLine
    Canvas,        // Canvas
    CheckBox,      // QCheckBox, unchecked
    PushButton,    // QPushButton
    GroupBox,      // QGroupBox; the text is its caption (none when empty)
    ComboBox,      // QComboBox, editable, rows as a popup's; typed text never becomes a row
    UpDownArrows,  // UpDownArrows
};

enum Lock : std::uint8_t { LockLeft = 1, LockTop = 2, LockRight = 4, LockBottom = 8 };
constexpr std::uint8_t kLocksLT = LockLeft | LockTop;
constexpr std::uint8_t kLocksTR = LockTop | LockRight;
constexpr std::uint8_t kLocksLTR = LockLeft | LockTop | LockRight;
constexpr std::uint8_t kLocksAll = LockLeft | LockTop | LockRight | LockBottom;

enum class FontName : std::uint8_t { System, SmallSystem };
enum class Align : std::uint8_t { Default = 0, Left = 1, Center = 2, Right = 3 };

struct Frame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct Colour {
    bool set = false;
    QRgb rgb = 0;
};
constexpr Colour rgb(QRgb value)
{
    return {true, value};
}

// A caption from the catalogue (looked up once, when the control is built) or a literal text. A popup's
// literal holds its rows separated by CR LF.
struct Text {
    CatalogueText catalogue = nullptr;
    const char* literal = nullptr;
};

struct TextFieldSpec {
    int maxLength = 0;     // 0: no limit
    const char* mask = ""; // "9" accepts one digit
    // The limit and the mask hold back only what the user enters; a text the program sets (a document's, as
    // written) stays whole, and the mask alone keeps the user's entry to its length.
    bool limitsEntryOnly = false;
    bool password = false;
    bool readOnly = false;
    bool border = true;
};

struct ListSpec {
    int columnCount = 1;
    const char* columnWidths = ""; // "25%,25%,*": shares of the list's width, "*" takes what remains
    bool header = false;
    int headingIndex = -1; // the sort heading, -1 none
    bool verticalScrollbar = true;
    bool horizontalScrollbar = false;
    bool resizableColumns = false;
    int gridLineStyle = 0; // 0 none, 1 horizontal, 2 vertical, 3 both
    int defaultRowHeight = -1;
};

struct ControlSpec {
    const char* name = "";
    Kind kind = Kind::Label;
    Frame frame{};
    std::uint8_t locks = kLocksLT;
    int tabIndex = -1; // -1: none
    Text text{};
    FontName font = FontName::System;
    float fontSize = 0; // 0: the font's default size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    Align align = Align::Default;
    Colour textColor{};
    Colour backgroundColor{};
    bool visible = true;
    bool enabled = true;
    bool tabStop = true;
    bool transparent = false;
    bool wholeFigure = false; // text field or label: a figure shown whole or visibly cut (FigureFit.h)
    TextFieldSpec field{};
    ListSpec list{};
    QWidget* (*create)(QWidget* window) = nullptr; // Kind::Custom
    // The control (made earlier in the table) that holds this one, such as a group box; null: the window's
    // content area. The frame stays relative to the content area; the tab index counts within the holder.
    const char* container = nullptr;
    bool defaultButton = false; // a push button that Return presses (in a dialog)
    bool cancelButton = false;  // a push button that Escape presses
};

// What every table entry starts from: its name, kind, place and tab index; each window's table adds the rest.
constexpr ControlSpec control(const char* name, Kind kind, Frame frame, int tab)
{
    return ControlSpec{.name = name, .kind = kind, .frame = frame, .tabIndex = tab};
}

struct WindowSpec {
    int width = 0; // content area
    int height = 0;
    int minWidth = 0;
    int minHeight = 0;
    int maxWidth = 32000; // 32000: no limit
    int maxHeight = 32000;
    CatalogueText title = nullptr;
    const char* literalTitle = nullptr;
    Colour background{};
    bool resizeable = true;
    bool visible = false;
};

} // namespace layout
