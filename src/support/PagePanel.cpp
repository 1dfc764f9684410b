/*
 * Creates panelCount child pages up front, shows only the selected one, and sizes every page to
 * the panel on each resize.
 */
#include "support/PagePanel.h"

PagePanel::PagePanel(QWidget* parent, int panelCount)
    : QWidget(parent)
{
    for (int i = 0; i < panelCount; ++i) {
        auto* page = new QWidget(this);
        page->setObjectName(QStringLiteral("qt_page_%1").arg(i + 1));
        m_pages.append(page);
    }
    // Shows page 0 and hides the rest; with no pages the call does nothing and the index stays 0.
    setSelectedPanelIndex(0);
}

QWidget* PagePanel::page(int index) const
{
    return index >= 0 && index < m_pages.size() ? m_pages.at(index) : nullptr;
}

void PagePanel::setSelectedPanelIndex(int index)
{
    if (!page(index))
        return;
    m_selected = index;
    for (int i = 0; i < m_pages.size(); ++i)
        m_pages.at(i)->setVisible(i == index);
}

void PagePanel::fitPages()
{
    for (QWidget* page : std::as_const(m_pages))
        page->setGeometry(rect());
}

void PagePanel::resizeEvent(QResizeEvent* event)
{
    fitPages();
    QWidget::resizeEvent(event);
}
