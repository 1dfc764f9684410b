#pragma once
// A panel of stacked pages of which one shows at a time. Each page is a plain widget that covers the panel
// and follows its size; controls are placed on a page by making it their parent.

#include <QList>
#include <QWidget>

class PagePanel : public QWidget {
    Q_OBJECT
public:
    PagePanel(QWidget* parent, int panelCount);

    int PanelCount() const { return static_cast<int>(m_pages.size()); }
    // The page at an index from 0; nullptr outside the panel's pages.
    QWidget* page(int index) const;

    int SelectedPanelIndex() const { return m_selected; }
    void setSelectedPanelIndex(int index);

    // Gives every page the panel's size now (a hidden panel hears of its own new size only when shown).
    void fitPages();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<QWidget*> m_pages;
    int m_selected = 0;
};
