#pragma once
// Small window helpers shared by the loan window's document code and the application's.

#include <QLayout>
#include <QSize>
#include <QWidget>

namespace documents {

// The smallest size a loan window can take. Its layout sets it only once activated, which happens at the
// first show; a window is placed and sized before that.
inline QSize minimumWindowSize(QWidget* window)
{
    if (QLayout* layout = window->layout())
        layout->activate();
    return window->minimumSize();
}

} // namespace documents
