#pragma once
// What a page costs to lay out, in layouts of the page view's yardstick, and waits set from it: a test that waits
// for a page to show waits many times what the page's rewriting costs on this machine at this moment, never a fixed
// number of seconds, so that a slower or busier machine waits longer.
//
//     const double cost = testsupport::layoutYardsticks(html, false, view);
//     QVERIFY(complete.wait(testsupport::pageWaitMs(testsupport::rewriteWork(cost), view)));

#include "ui/PageLayout.h"

#include <QString>

class PageView;

namespace testsupport {

// The least of layouts of the yardstick, in milliseconds: what the machine takes now for the work the budget is
// counted in.
double yardstickMs(const PageView& view, int layouts = 3);

// What a page (HTML, or plain text) costs to lay out in view, as rewritten for it, in layouts of the yardstick:
// measured as the view measures it, on a thread of its own, the least of rounds layouts of each in turn.
double layoutYardsticks(const QString& text, bool plain, const PageView& view, int rounds = 2);

// What rewriting html costs without its layout (its parse, mostly), in layouts of the yardstick.
double parseYardsticks(const QString& html, const PageView& view);

// All the layouts of a page that costs cost yardsticks with budget may take, in yardsticks: parts of it, its whole
// twice, and the cuts, which end once they have cost a few budgets.
double rewriteWork(double cost, double budget = pagelayout::kBudget);

// How long to wait for a page to show whose rewriting lays out work of this many yardsticks in all: many times what
// that takes now, beside the wait for a reply.
int pageWaitMs(double work, const PageView& view);

} // namespace testsupport
