/*
 * Builds the printed card issue list on a Report. The constructor fixes the paper. prepare reads
 * every row of dbhouse->qfkcx into Issue values and lays the bands out through ReportBands, and
 * preview shows the pages it laid out. prepare has to run before preview, and again after qfkcx
 * changes, because the pages hold the rows as they were read. Consecutive rows whose student names
 * match without regard to case form one group: a heading, a caption, one row of card numbers per
 * issue and a subtotal. A bold grand total ends the list.
 */
#include "pages/accounts/cards/TFormgzsckbbtong1.h"
#include "core/data/Tdbhouse.h"
#include "reporting/Report.h"
#include "reporting/ReportBands.h"

namespace {
constexpr double RowHeight = 7; // mm

// A text cell at x, y with the given width, measured in millimetres within its band. The height
// defaults to one row.
ReportObject text(const QString& content, double x, double y, double width, double height = RowHeight) {
    ReportObject o;
    o.kind = ReportObject::Text;
    o.rect = QRectF(x, y, width, height);
    o.text = content;
    return o;
}

// A horizontal rule of zero height that starts at the band's left edge, y millimetres below its
// top.
ReportObject line(double y, double width) {
    ReportObject o;
    o.kind = ReportObject::Line;
    o.rect = QRectF(0, y, width, 0);
    return o;
}

// One issue as the list prints it.
struct Issue {
    QString student, headTeacher, trainer, date;
    QStringList cards;
    qint64 count = 0;
};

// A closed query gives an empty list. Column indexes are looked up once by field name. The card
// numbers come from bh1 to bh7 in that order, so each Issue::cards holds exactly seven entries,
// and prepare prints cards[0] to cards[6] without checking.
QList<Issue> readIssues(const Query* q) {
    QList<Issue> issues;
    if (!q->active()) return issues;
    const auto column = [q](const QString& field) { return q->fieldIndex(field); };
    const int dwmc = column("dwmc"), bzrxm = column("bzrxm"), pxsxm = column("pxsxm"), drq = column("drq"),
              zs = column("zs");
    // bh[0] holds the index of "bh1" and bh[6] the index of "bh7".
    int bh[7];
    for (int k = 0; k < 7; ++k)
        bh[k] = column("bh" + QString::number(k + 1));
    // Read by position: the page's grid keeps its current row.
    for (int r = 0; r < q->recordCount(); ++r) {
        const auto at = [q, r](int c) { return Query::displayText(q->valueAt(r, c)); };
        // The fields follow the order of Issue's members: student, headTeacher, trainer, date, the
        // still empty cards, then count. count is read as a number, not as display text.
        Issue issue{at(dwmc), at(bzrxm), at(pxsxm), at(drq), {}, q->valueAt(r, zs).toLongLong()};
        for (int c : bh)
            issue.cards << at(c);
        issues.append(issue);
    }
    return issues;
}
} // namespace

TFormgzsckbbtong1::TFormgzsckbbtong1(QObject* parent) : QObject(parent), QuickRep1(new Report(this)) {
    setObjectName("Formgzsckbbtong1");
    QuickRep1->setObjectName("QuickRep1");
    ReportTemplate& paper = QuickRep1->templ();
    paper.pageSize = QSizeF(176, 250); // B5, portrait
    paper.margins = QMarginsF(3, 5, 3, 5);
    paper.fontSize = 10;
}

void TFormgzsckbbtong1::prepare() {
    ReportBands bands(QuickRep1->templ());
    const double width = bands.printableWidth();

    // The title band is the page header, so it repeats on every page: an 11 mm title above a rule
    // at 13 mm, in a 14 mm band.
    ReportObject title = text(QStringLiteral("卡发放明细表"), 0, 0, width, 11);
    title.fontSize = 16;
    title.bold = true;
    title.align = Qt::AlignCenter;
    bands.setPageHeader({14, {title, line(13, width)}});

    const QList<Issue> issues = readIssues(dbhouse->qfkcx);
    // The heading row splits the width into four equal cells and the card rows into seven. With a
    // printable width of 170 mm, a quarter is 42.5 mm and a card cell is about 24.3 mm.
    const double quarter = width / 4, cell = width / 7;
    qint64 total = 0;
    // The loop has no increment. The inner loop moves i past the whole group, so each pass starts
    // at the first row of the next student.
    for (int i = 0; i < issues.size();) {
        const Issue& first = issues[i];
        bands.add({RowHeight + 1,
                   {line(0.5, width), text(QStringLiteral("学生姓名:") + first.student, 0, 1, quarter),
                    text(QStringLiteral("班主任:") + first.headTeacher, quarter, 1, quarter),
                    text(QStringLiteral("培训师:") + first.trainer, 2 * quarter, 1, quarter),
                    text(QStringLiteral("发放日期:") + first.date, 3 * quarter, 1, quarter)},
                   true});
        bands.add({RowHeight, {text(QStringLiteral("卡号如下："), 0, 0, width)}, true});

        // The query sorts names without regard to letter case; a group is what sorts together.
        qint64 subtotal = 0;
        // Example: rows "Li", "li", "Wang" give two groups. The first has two card rows and a
        // subtotal of both counts.
        for (; i < issues.size() && issues[i].student.compare(first.student, Qt::CaseInsensitive) == 0; ++i) {
            ReportBands::Band detail{RowHeight, {}};
            for (int k = 0; k < 7; ++k)
                detail.objects << text(issues[i].cards[k], k * cell, 0, cell);
            bands.add(detail);
            // The subtotal adds each row's count column zs, whatever the seven card cells of that
            // row hold.
            subtotal += issues[i].count;
        }
        bands.add(
            {RowHeight, {text(QStringLiteral("卡张数小计：") + QString::number(subtotal), 0, 0, width)}});
        total += subtotal;
    }
    ReportObject sum = text(QStringLiteral("卡张数总计：") + QString::number(total), 0, 1, width);
    sum.bold = true;
    // With no rows the list shows only the page header and a total of 0.
    bands.add({RowHeight + 2, {line(0.5, width), sum}});
    // The report keeps these pages, and preview shows them until prepare runs again.
    QuickRep1->setLaidOutPages(bands.pages());
}

void TFormgzsckbbtong1::preview(QWidget* parent) {
    QuickRep1->ShowReport(parent);
}
