// The knowledge-base window's content: the article list requested at opening and filled from its reply, the
// cells' painting, the article requested on selection and shown in the viewer, and the Contact button.

#include "support/Dlg_Tickets.h"

#include "app/Interface.h"
#include "app/RuntimeFault.h"
#include "app/Seams.h"
#include "network/Network.h"
#include "ui/PageView.h"
#include "network/Product.h"
#include "support/Dlg_NewTicket.h"
#include "support/KnowledgeBaseReply.h"
#include "ui/EventHub.h"
#include "ui/Picture.h"
#include "ui/Pictures.h"
#include "ui/SharedHandlers.h"

#include <QIcon>
#include <QItemSelectionModel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// The row tag (the article id) is kept by the title cell, the media kind by the cell of column 1.
constexpr int kTagRole = Qt::UserRole + 1;
constexpr int kReadLimitMs = 60000;

QStandardItemModel& modelOf(const QTableView* list)
{
    auto* model = qobject_cast<QStandardItemModel*>(list->model());
    if (!model)
        throw RuntimeFault(FaultKind::NilObject);
    return *model;
}

} // namespace

void Dlg_Tickets::Event_Opening()
{
    Interface_RestoreState();
    network::Options options;
    options.timeLimitMs = kReadLimitMs;
    options.maxBodyBytes = kArticleListBytes;
    options.cutAtCeiling = true;
    const QUrl url = network::serverUrl(QString::fromLatin1(support::kKnowledgeBasePath),
                                        network::makeQuery({{QStringLiteral("sku"), product::id()}}));
    // The window owns the request: closed, it hears nothing of the reply.
    network::Reply* request = network::get(this, url, options);
    connect(request, &network::Reply::finished, this, [this](const network::Result& result) {
        m_events->guard([&] { KnowledgeBase_List_ContentReceived(result); });
    });
}

void Dlg_Tickets::KnowledgeBase_List_ContentReceived(const network::Result& result)
{
    // A read that failed brought no reply to handle: the list stays empty and the bar goes on showing that
    // nothing has come. Any reply is read as a list whatever its status, as a server may rely on: an error
    // page's lines become rows, with empty titles as a rule. A list cut at its ceiling shows its whole lines.
    if (!result.isHttpReply())
        return;
    fillList(result.text(), result.cut);
    Progress_Bar()->hide();
}

void Dlg_Tickets::KnowledgeBase_Entry_ContentReceived(const network::Result& result)
{
    // A read that failed brought no reply: the viewer keeps its page and the bar stays. Any reply is read as an
    // article whatever its status, so the page shown is always the one chosen last: an error page, which has
    // no fifth field as a rule, empties the viewer.
    if (!result.isHttpReply())
        return;
    // No base: links relative to nothing lead nowhere, and nothing of the article is fetched.
    // A reply cut at its ceiling shows the start of its article.
    HTMLViewer_Ticket()->showHtml(support::KnowledgeBase_ArticleHtml(result.text(), result.cut), QUrl(),
                                  !result.cut);
    Progress_Bar()->hide();
}

void Dlg_Tickets::fillList(const QString& content, bool cut)
{
    QTableView* list = LB_KnowledgeBase();
    QStandardItemModel& model = modelOf(list);
    const QList<support::KnowledgeBaseArticle> articles = support::KnowledgeBase_ParseList(content, cut);
    const Picture* document = pictures::Icon_Doc_Grey();
    const QIcon picture = document ? document->icon() : QIcon();
    QFont unopened = list->font();
    unopened.setBold(true);

    for (const support::KnowledgeBaseArticle& article : articles) {
        auto* title = new QStandardItem(article.title);
        title->setIcon(picture);
        title->setData(article.id, kTagRole);
        title->setFont(unopened);
        auto* media = new QStandardItem();
        media->setData(article.media, kTagRole);
        auto* flag = new QStandardItem(support::KnowledgeBase_Flag(article.language));
        for (QStandardItem* item : {title, media, flag})
            item->setEditable(false);
        model.appendRow({title, media, flag});
    }
}

bool Dlg_Tickets::LB_KnowledgeBase_PaintCellText(QTableView* list, QPainter& g, qint64 row, qint64 column,
                                                 qint64, qint64)
{
    g.setPen(shared::stripedRowTextColour(list, row));
    if (column != 1)
        return false;
    const QModelIndex cell = modelOf(list).index(static_cast<int>(row), 1);
    const support::KnowledgeBaseMedia media = support::KnowledgeBase_Media(cell.data(kTagRole).toString());
    const Picture* icon = media == support::KnowledgeBaseMedia::Screenshot ? pictures::Icon_Screenshot()
                          : media == support::KnowledgeBaseMedia::Video    ? pictures::Icon_YouTube()
                                                                           : nullptr;
    if (icon) {
        const qreal cellHeight = g.hasClipping() ? g.clipBoundingRect().height() : list->rowHeight(int(row));
        icon->draw(g, 0, cellHeight / 2.0 - icon->height() / 2.0);
    }
    return true;
}

void Dlg_Tickets::LB_KnowledgeBase_SelectionChanged(QTableView* list)
{
    try {
        Progress_Bar()->show();
        const QModelIndexList selected = list->selectionModel()->selectedRows();
        if (selected.isEmpty())
            throw RuntimeFault(FaultKind::OutOfBounds);
        QStandardItem* title = modelOf(list).item(selected.first().row(), 0);
        if (!title)
            throw RuntimeFault(FaultKind::NilObject);
        requestArticle(title->data(kTagRole).toString());
        QFont opened = title->font();
        opened.setBold(false);
        title->setFont(opened);
    } catch (const std::exception&) {
        seams::beep();
        Progress_Bar()->hide();
    }
}

void Dlg_Tickets::PB_Contact_Pressed(QPushButton*)
{
    Dlg_NewTicket* ticket = Dlg_NewTicket::ImplicitInstance();
    // Owned by this window while it shows, so the window manager keeps it above this one.
    ticket->setParent(this, ticket->windowFlags());
    Interface_ShowDialog(ticket, this, true);
}

void Dlg_Tickets::requestArticle(const QString& id)
{
    // Only the article chosen last counts: a slower reply for an earlier choice must not replace it.
    if (m_articleRequest)
        m_articleRequest->abort();
    network::Options options;
    options.timeLimitMs = kReadLimitMs;
    options.maxBodyBytes = kArticleReplyBytes;
    options.cutAtCeiling = true;
    const QUrl url = network::serverUrl(QString::fromLatin1(support::kKnowledgeBasePath),
                                        network::makeQuery({{QStringLiteral("id"), id}}));
    m_articleRequest = network::get(this, url, options);
    connect(m_articleRequest, &network::Reply::finished, this, [this](const network::Result& result) {
        m_events->guard([&] { KnowledgeBase_Entry_ContentReceived(result); });
    });
}
