/*
 * Generates a repeatable benchmark database. A seeded Generator invents students, fee lines,
 * payment plans and refunds, and fill writes them through prepared inserts into the dictionary,
 * fee item, student, receipt, receipt line, payment and refund tables. Receipts are spread evenly
 * over the ten years ending today, and each is written with its lines and payments. Their dates,
 * students and totals are collected so that fillRefunds can pay part of some back afterwards. All
 * random draws come from one Generator in a fixed order, so changing or reordering any draw
 * changes all data generated after it.
 */
#include "BenchDatabase.h"
#include "core/Errors.h"
#include "core/data/Schema.h"

#include <QDate>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <exception>
#include <random>

namespace {
// A character with the initial of its pinyin reading.
struct Han {
    const char* text;
    char initial;
};

// Common surnames, the most frequent first so that they come up most often.
const Han Surnames[] = {
    {"王", 'w'}, {"李", 'l'}, {"张", 'z'}, {"刘", 'l'}, {"陈", 'c'}, {"杨", 'y'}, {"黄", 'h'}, {"赵", 'z'},
    {"吴", 'w'}, {"周", 'z'}, {"徐", 'x'}, {"孙", 's'}, {"马", 'm'}, {"朱", 'z'}, {"胡", 'h'}, {"郭", 'g'},
    {"何", 'h'}, {"高", 'g'}, {"林", 'l'}, {"罗", 'l'}, {"郑", 'z'}, {"梁", 'l'}, {"谢", 'x'}, {"宋", 's'},
    {"唐", 't'}, {"许", 'x'}, {"韩", 'h'}, {"冯", 'f'}, {"邓", 'd'}, {"曹", 'c'}, {"彭", 'p'}, {"曾", 'z'},
    {"肖", 'x'}, {"田", 't'}, {"董", 'd'}, {"袁", 'y'}, {"潘", 'p'}, {"于", 'y'}, {"蒋", 'j'}, {"蔡", 'c'},
    {"余", 'y'}, {"杜", 'd'}, {"叶", 'y'}, {"程", 'c'}, {"苏", 's'}, {"魏", 'w'}, {"吕", 'l'}, {"丁", 'd'},
    {"任", 'r'}, {"沈", 's'}, {"姚", 'y'}, {"卢", 'l'}, {"姜", 'j'}, {"崔", 'c'}, {"钟", 'z'}, {"谭", 't'},
};

// Given-name characters are picked uniformly, unlike surnames.
const Han GivenNames[] = {
    {"伟", 'w'}, {"芳", 'f'}, {"娜", 'n'}, {"敏", 'm'}, {"静", 'j'}, {"丽", 'l'}, {"强", 'q'}, {"磊", 'l'},
    {"军", 'j'}, {"洋", 'y'}, {"勇", 'y'}, {"艳", 'y'}, {"杰", 'j'}, {"涛", 't'}, {"明", 'm'}, {"超", 'c'},
    {"秀", 'x'}, {"霞", 'x'}, {"平", 'p'}, {"刚", 'g'}, {"桂", 'g'}, {"浩", 'h'}, {"宇", 'y'}, {"轩", 'x'},
    {"梓", 'z'}, {"涵", 'h'}, {"欣", 'x'}, {"怡", 'y'}, {"子", 'z'}, {"萱", 'x'}, {"博", 'b'}, {"文", 'w'},
    {"雨", 'y'}, {"泽", 'z'}, {"思", 's'}, {"佳", 'j'}, {"嘉", 'j'}, {"晨", 'c'}, {"睿", 'r'}, {"俊", 'j'},
    {"一", 'y'}, {"诗", 's'}, {"梦", 'm'}, {"琪", 'q'}, {"天", 't'}, {"宁", 'n'}, {"晓", 'x'}, {"鑫", 'x'},
    {"志", 'z'}, {"鹏", 'p'}, {"婷", 't'}, {"雪", 'x'}, {"慧", 'h'}, {"建", 'j'}, {"华", 'h'}, {"国", 'g'},
};

// fill adds each of these twelve grades to the dictionary with classes 1 to 8, the same class
// names Generator::student builds.
const char* const Grades[] = {"一年级", "二年级", "三年级", "四年级", "五年级", "六年级",
                              "初一",   "初二",   "初三",   "高一",   "高二",   "高三"};
const char* const Schools[] = {"实验小学",   "第一小学", "育才小学", "城关小学",
                               "东方红小学", "第一中学", "第二中学", "实验中学",
                               "外国语学校", "育英中学", "第三中学", "师范附属中学"};
const char* const Methods[] = {"现金", "微信", "支付宝", "银行卡", "转账"};
const char* const Staff[] = {"王老师", "李会计", "张老师", "陈主任"};
// Six of the twelve entries are empty, so a uniform pick leaves about half of the receipt remarks
// blank.
const char* const Remarks[] = {"",           "",         "",         "",           "",       "",
                               "家长已确认", "老生续费", "兄妹同报", "转班补差价", "暑假班", "寒假班"};

// perLesson items are sold in lessons, a multiple of 4; the others are sold as one unit at price.
// initials is written to the pyzjh column.
struct FeeItem {
    const char* name;
    const char* initials;
    const char* model;
    const char* unit;
    double price;
    bool perLesson;
};

const FeeItem FeeItems[] = {
    {"学费", "xf", "学期", "期", 2800, false},         {"报名费", "bmf", "", "次", 100, false},
    {"书本费", "bbf", "全套", "套", 180, false},       {"资料费", "zlf", "", "套", 120, false},
    {"校服费", "xff", "春秋两套", "套", 260, false},   {"保险费", "bxf", "一年", "份", 90, false},
    {"住宿费", "zsf", "学期", "期", 1200, false},      {"餐费", "cf", "午餐", "月", 450, false},
    {"数学辅导", "sxfd", "小班", "课时", 120, true},   {"英语辅导", "yyfd", "小班", "课时", 130, true},
    {"语文辅导", "ywfd", "小班", "课时", 110, true},   {"物理辅导", "wlfd", "一对一", "课时", 200, true},
    {"化学辅导", "hxfd", "一对一", "课时", 200, true}, {"作文班", "zwb", "", "课时", 90, true},
    {"钢琴", "gq", "一对一", "课时", 220, true},       {"美术", "ms", "素描", "课时", 80, true},
    {"舞蹈", "wd", "中国舞", "课时", 85, true},        {"书法", "sf", "硬笔", "课时", 70, true},
    {"围棋", "wq", "入门", "课时", 75, true},          {"编程", "bc", "少儿编程", "课时", 180, true},
    {"跆拳道", "tqd", "", "课时", 60, true},           {"口才", "kc", "", "课时", 65, true},
    {"奥数", "as", "提高班", "课时", 150, true},       {"托管费", "tgf", "午托", "月", 600, false},
};

template <typename T, size_t N> constexpr int count(const T (&)[N]) {
    return int(N);
}

struct Student {
    QString name, initials, parent, phone, qq, sex, school, grade, className;
};

class Generator {
public:
    // The seed depends only on the receipt count, so equal counts draw the same sequence.
    explicit Generator(int receipts) : m_random(20240901u + unsigned(receipts)) {}

    // Returns a uniform value in 0..n-1. n must be at least 1, because uniform_int_distribution
    // needs a lower bound no greater than the upper.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_random) < p; }

    // Names lean to the first entries of the tables, as real names lean to common surnames.
    template <typename T, size_t N> const T& pickSkewed(const T (&table)[N]) {
        // Takes the minimum of two uniform draws, so index k comes up with probability
        // (2(N-k)-1)/N². With the 56 surnames, the first has 111/3136 (about 3.5%) and the last
        // has 1/3136.
        const int a = below(int(N)), b = below(int(N));
        return table[std::min(a, b)];
    }
    template <typename T, size_t N> const T& pick(const T (&table)[N]) { return table[below(int(N))]; }

    QString digits(int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar('0' + below(10));
        return s;
    }

    // The name is the surname plus two given characters 70% of the time, else one. initials
    // gathers each character's initial in step, so 王, 伟, 芳 give wwf. The parent shares the surname
    // and gets two fresh given characters.
    Student student() {
        Student s;
        const Han& surname = pickSkewed(Surnames);
        s.name = QString::fromUtf8(surname.text);
        s.initials = QChar(surname.initial);
        for (int i = chance(0.7) ? 2 : 1; i > 0; --i) {
            const Han& given = pick(GivenNames);
            s.name += QString::fromUtf8(given.text);
            s.initials += QChar(given.initial);
        }
        s.parent = QString::fromUtf8(surname.text) + QString::fromUtf8(pick(GivenNames).text) +
                   QString::fromUtf8(pick(GivenNames).text);
        // Eleven digits: 1, then one of 3, 5, 7 or 8, then nine random digits.
        s.phone = QStringLiteral("1") + QStringLiteral("3578").at(below(4)) + digits(9);
        // The first digit is 1 to 9, so there is no leading zero; 5 to 9 more digits follow, for 6
        // to 10 in all.
        s.qq = QString::number(1 + below(9)) + digits(5 + below(5));
        s.sex = chance(0.5) ? QStringLiteral("男") : QStringLiteral("女");
        s.school = QString::fromUtf8(pick(Schools));
        s.grade = QString::fromUtf8(pick(Grades));
        s.className = s.grade + QString::number(1 + below(8)) + QStringLiteral("班");
        return s;
    }

    // 1 to 6 lines, about 4 on average.
    int lineCount() {
        const int roll = below(100);
        // The shares are 5/10/20/30/20/15% for 1 to 6 lines, a mean of 3.95.
        return roll < 5 ? 1 : roll < 15 ? 2 : roll < 35 ? 3 : roll < 65 ? 4 : roll < 85 ? 5 : 6;
    }

private:
    std::mt19937 m_random;
};

// February to July is the spring term of the date's year, and August to December is that year's
// autumn term. January belongs to the autumn term of the year before, so a January date in year Y
// gives (Y-1)年秋季.
QString semesterOf(const QDate& d) {
    if (d.month() >= 2 && d.month() <= 7) return QStringLiteral("%1年春季").arg(d.year());
    return QStringLiteral("%1年秋季").arg(d.month() == 1 ? d.year() - 1 : d.year());
}

void exec(QSqlQuery& q) {
    if (!q.exec()) throw DatabaseError(q.lastError().text());
}

// Builds insert into table(c1,c2,…) values(?,?,…) with one placeholder per column. Callers using
// bindAll must list their values in the same order as columns.
QSqlQuery prepare(QSqlDatabase& db, const QString& table, const QStringList& columns) {
    QSqlQuery q(db);
    const QString marks = QStringList(columns.size(), QStringLiteral("?")).join(',');
    if (!q.prepare(QStringLiteral("insert into %1(%2) values(%3)").arg(table, columns.join(','), marks)))
        throw DatabaseError(q.lastError().text());
    return q;
}

// Binds by position only; index i goes to the i-th column given to prepare.
void bindAll(QSqlQuery& q, const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
}

// An insert into every column of a table as the program creates it, each value bound by its
// column's name. A column given no value is stored as NULL, as one left out of the statement
// would be, and the autonumber takes its next value.
class RowInsert {
public:
    // m_columns is declared before m_query, so it is initialized first; prepare reads it.
    RowInsert(QSqlDatabase& db, const QString& table)
        : m_columns(Schema::columnNames(table)), m_query(prepare(db, table, m_columns)) {}

    // Every column is bound by its position in m_columns, with a null QVariant where the hash has
    // no key. Keys that match a column are counted, so a hash holding one misspelled key ends with
    // named one below values.size().
    void operator()(const QVariantHash& values) {
        int named = 0;
        for (int i = 0; i < m_columns.size(); ++i) {
            const auto value = values.constFind(m_columns[i]);
            if (value != values.constEnd()) ++named;
            m_query.bindValue(i, value != values.constEnd() ? *value : QVariant());
        }
        // A name the table does not have would otherwise go unnoticed.
        if (named != values.size()) throw DatabaseError(QStringLiteral("一个值没有对应的列"));
        exec(m_query);
    }

private:
    QStringList m_columns;
    QSqlQuery m_query;
};

struct Line {
    const FeeItem* item;
    double quantity, price, discount, amount;
};

// What a refund needs of the receipt it pays back.
struct Sale {
    QDate date;
    // Index into the students list built by fill, which outlives the refunds that point into it.
    int student;
    double total;
};

const char* const RefundReasons[] = {"退课", "转学", "多收退还", "课程调整", "重复缴费", "身体原因停课"};

// About one receipt in thirty is partly paid back within two months of its date, as students
// drop a course; refunds are entered day by day, so their numbers and keys follow the dates.
void fillRefunds(QSqlDatabase& db, Generator& gen, const QList<Student>& students, const QList<Sale>& sales) {
    const QDate today = QDate::currentDate();
    struct Refund {
        QDate date;
        const Student* student;
        double amount;
        QString reason, method;
    };
    QList<Refund> refunds;
    // Makes sales.size()/30 refunds, truncated. Fewer than 30 receipts give none, so below() never
    // gets 0 here. Sales are drawn with replacement, so one receipt can be refunded more than
    // once.
    for (int i = int(sales.size()) / 30; i > 0; --i) {
        const Sale& sale = sales[gen.below(int(sales.size()))];
        // The refund date is clamped to today, since a receipt near today plus up to 59 days would
        // lie in the future.
        const QDate date = qMin(today, sale.date.addDays(gen.below(60)));
        // The amount is 20% to 60% of the total in steps of 10%, rounded to a multiple of 10, and
        // at least 10. For a total of 2345 and a draw of 1: 2345 × 0.2 = 469, /10 rounds to 47,
        // giving 470. A zero total gives 10.
        const double amount = qMax(10.0, double(qRound(sale.total * 0.1 * (1 + gen.below(5)) / 10) * 10));
        refunds.append({date, &students[sale.student], amount, QString::fromUtf8(gen.pick(RefundReasons)),
                        QString::fromUtf8(gen.pick(Methods))});
    }
    // The sort is stable, so refunds of one day keep their draw order, and that order decides
    // their per-day numbers.
    std::stable_sort(refunds.begin(), refunds.end(),
                     [](const Refund& a, const Refund& b) { return a.date < b.date; });

    QSqlQuery insert = prepare(db, "x_tkb", {"djh", "drq", "bjmc", "xm", "bzsm", "je", "jkfs", "czy"});
    QMap<QDate, int> refundsOfDay;
    for (const Refund& r : refunds) {
        // TK, then yyMMdd, then a per-day count padded to five digits, so a day's second refund
        // ends in 00002.
        const QString number = "TK" + r.date.toString("yyMMdd") +
                               QStringLiteral("%1").arg(++refundsOfDay[r.date], 5, 10, QChar('0'));
        bindAll(insert, {number, r.date.toString("yyyy-MM-dd"), r.student->className, r.student->name,
                         r.reason, r.amount, r.method, QStringLiteral("086")});
        exec(insert);
    }
}

void fill(QSqlDatabase& db, int receipts) {
    Generator gen(receipts);
    const QDate today = QDate::currentDate();
    const QDate first = today.addYears(-10);
    // The + 1 counts both ends, so today itself is a possible receipt day.
    const int days = int(first.daysTo(today)) + 1;

    QSqlQuery dict = prepare(db, "x_fzb", {"bz", "nr"});
    const auto addDictionary = [&](const char* kind, const QString& value) {
        bindAll(dict, {QString::fromUtf8(kind), value});
        exec(dict);
    };
    for (const char* g : Grades) {
        addDictionary("年级", QString::fromUtf8(g));
        // Each grade adds 1 grade entry and 8 class entries, so 108 entries for the twelve grades.
        for (int c = 1; c <= 8; ++c)
            addDictionary("班级", QString::fromUtf8(g) + QString::number(c) + QStringLiteral("班"));
    }
    for (const char* s : Schools)
        addDictionary("学校", QString::fromUtf8(s));
    // Adds a spring and an autumn term for every calendar year from first's year through today's.
    for (int y = first.year(); y <= today.year(); ++y) {
        addDictionary("学期", QStringLiteral("%1年春季").arg(y));
        addDictionary("学期", QStringLiteral("%1年秋季").arg(y));
    }

    QSqlQuery items = prepare(db, "x_spb", {"gg", "pyzjh", "xh", "pm", "dw", "dj"});
    for (const FeeItem& f : FeeItems) {
        bindAll(items, {QString::fromUtf8(f.name), QString::fromLatin1(f.initials),
                        QString::fromUtf8(f.model), QString(), QString::fromUtf8(f.unit), f.price});
        exec(items);
    }

    QList<Student> students;
    QSqlQuery studentInsert =
        prepare(db, "x_dwmcb", {"dwmc", "pyzjh", "jz", "lxdh", "qqhm", "xb", "xxmc", "njmc", "bjmc"});
    // One student per five receipts, at least one, so the later below(students.size()) always gets
    // n ≥ 1.
    for (int i = qMax(1, receipts / 5); i > 0; --i) {
        const Student s = gen.student();
        bindAll(studentInsert,
                {s.name, s.initials, s.parent, s.phone, s.qq, s.sex, s.school, s.grade, s.className});
        exec(studentInsert);
        students.append(s);
    }

    RowInsert receiptInsert(db, "x_djb");
    RowInsert lineInsert(db, "x_djmxb");
    RowInsert paymentInsert(db, "x_hkb");
    QMap<QDate, int> receiptsOfDay, paymentsOfDay;
    // HK, then yyMMdd, then a fixed 001, then a five-digit count per day. The count runs across
    // every receipt's payments on that date, since they all share paymentsOfDay.
    const auto paymentNumber = [&](const QDate& d) {
        return "HK" + d.toString("yyMMdd") + "001" +
               QStringLiteral("%1").arg(++paymentsOfDay[d], 5, 10, QChar('0'));
    };
    const QString kind = QStringLiteral("出库单");
    QList<Sale> sales;

    for (int r = 0; r < receipts; ++r) {
        // Receipts in date order, so numbers grow with dates as they do in use.
        const QDate date = first.addDays(qint64(r) * days / receipts);
        // The per-day count is padded to three digits but not cut, so past 999 receipts in a day
        // the number grows longer.
        const QString djh = "20" + date.toString("yyMMdd") +
                            QStringLiteral("%1").arg(++receiptsOfDay[date], 3, 10, QChar('0'));
        const int studentIndex = gen.below(int(students.size()));
        const Student& s = students[studentIndex];
        const QString method = QString::fromUtf8(gen.pick(Methods));
        const QString payee = QString::fromUtf8(gen.pick(Staff));
        const QString maker = QString::fromUtf8(gen.pick(Staff));
        const QString semester = semesterOf(date);
        // Only receipts more than a year old can be audited, 80% of them.
        const QString audited =
            date.daysTo(today) > 365 && gen.chance(0.8) ? QStringLiteral("是") : QStringLiteral("否");

        QList<Line> lines;
        double total = 0;
        for (int i = gen.lineCount(); i > 0; --i) {
            const FeeItem& f = gen.pick(FeeItems);
            // Lesson items get 4 to 48 lessons in steps of 4; the rest get quantity 1.
            Line l{&f, f.perLesson ? double(4 * (1 + gen.below(12))) : 1.0, f.price, 0, 0};
            if (gen.chance(0.2)) l.discount = 10.0 * (1 + gen.below(20));
            // Clamped at zero: one 报名费 at 100 with a 150 discount comes to 0, not -50.
            l.amount = qMax(0.0, l.quantity * l.price - l.discount);
            total += l.amount;
            lines.append(l);
        }

        // Most pay in full at once; the rest pay part or nothing and settle later.
        const int plan = gen.below(100);
        // 65% pay the full total at once. 30% pay 30% to 80% of it, rounded to a whole amount. 5%
        // pay nothing up front.
        const double firstPayment = plan < 65   ? total
                                    : plan < 95 ? double(qRound(total * (0.3 + 0.1 * gen.below(6))))
                                                : 0;
        QList<QPair<QDate, double>> payments;
        // A zero first payment writes no payment row.
        if (firstPayment > 0) payments.append({date, firstPayment});
        double paid = firstPayment;
        if (plan >= 65) {
            QDate later = date;
            // One or two instalments follow, each 7 to 66 days after the previous one. They stop
            // early once the total is paid or the next date would pass today.
            for (int i = 1 + gen.below(2); i > 0 && paid < total; --i) {
                later = later.addDays(7 + gen.below(60));
                if (later > today) break;
                const double amount =
                    i == 1 && gen.chance(0.7) ? total - paid : double(qRound((total - paid) / 2));
                payments.append({later, amount});
                paid += amount;
            }
        }

        const QString day = date.toString("yyyy-MM-dd");
        // sskje is paid after all instalments, so it equals the sum of the payment rows written
        // below, and wfkje is what is left.
        QVariantHash receipt{{"djh", djh},
                             {"drq", day},
                             {"crkbz", kind},
                             {"dwmc", s.name},
                             {"jz", s.parent},
                             {"lxdh", s.phone},
                             {"qqhm", s.qq},
                             {"xb", s.sex},
                             {"xxmc", s.school},
                             {"njmc", s.grade},
                             {"bjmc", s.className},
                             {"xqmc", semester},
                             {"sfzh", QString()},
                             {"zkzh", QString()},
                             {"zbz", QString::fromUtf8(gen.pick(Remarks))},
                             {"skfs", method},
                             {"crkr", payee},
                             {"zdr", maker},
                             {"hjsl", 0.0},
                             {"hjje", total},
                             {"sskje", paid},
                             {"wfkje", total - paid},
                             {"ewje", 0.0},
                             {"shf", audited}};
        // Slots 1 to 6; a slot without a line holds empty text and zeros, its remark stays empty.
        for (int slot = 0; slot < 6; ++slot) {
            const bool filled = slot < lines.size();
            const Line* l = filled ? &lines[slot] : nullptr;
            const QString n = QString::number(slot + 1);
            // insert merges the slot's 8 keys into the receipt hash. Its columns must all exist,
            // or RowInsert throws.
            receipt.insert({{"gg" + n, filled ? QString::fromUtf8(l->item->name) : QString()},
                            {"xh" + n, filled ? QString::fromUtf8(l->item->model) : QString()},
                            {"pm" + n, QString()},
                            {"dw" + n, filled ? QString::fromUtf8(l->item->unit) : QString()},
                            {"sl" + n, filled ? l->quantity : 0.0},
                            {"dj" + n, filled ? l->price : 0.0},
                            {"je" + n, filled ? l->amount : 0.0},
                            {"zk" + n, filled ? l->discount : 0.0}});
        }
        receiptInsert(receipt);

        // One detail row per real line; empty slots get none, and all rows share the receipt's
        // djh.
        for (int slot = 0; slot < lines.size(); ++slot) {
            const Line& l = lines[slot];
            QVariantHash line{{"djh", djh},
                              {"djrq", day},
                              {"dwmc", s.name},
                              {"gg", QString::fromUtf8(l.item->name)},
                              {"xh", QString::fromUtf8(l.item->model)},
                              {"dw", QString::fromUtf8(l.item->unit)},
                              {"sl", l.quantity},
                              {"dj", l.price},
                              {"je", l.amount},
                              {"zk", l.discount},
                              {"bzsm", QString()},
                              {"crkr", payee},
                              {"zdr", maker},
                              {"djlx", kind},
                              {"njmc", s.grade},
                              {"bjmc", s.className},
                              {"xqmc", semester},
                              {"skfs", method},
                              {"shf", audited}};
            // Lines of slots 5 and 6 carry no parent and phone.
            if (slot < 4) line.insert({{"jz", s.parent}, {"lxdh", s.phone}});
            lineInsert(line);
        }

        for (int p = 0; p < payments.size(); ++p) {
            const QDate& d = payments[p].first;
            paymentInsert(
                {{"zddh", paymentNumber(d)},
                 {"sddh", QString()},
                 {"qkdh", djh},
                 {"zy", p == 0 ? QStringLiteral("  ") : QStringLiteral("补交欠费")},
                 {"hkje", payments[p].second},
                 {"djrq", d.toString("yyyy-MM-dd")},
                 {"czy", QStringLiteral("086")},
                 {"lxdh", s.phone},
                 {"khmc", s.name},
                 {"bz", p == 0 && firstPayment > 0 ? QStringLiteral("应收款") : QStringLiteral("应收款补交")},
                 {"xxmc", s.school},
                 {"njmc", s.grade},
                 {"bjmc", s.className},
                 {"skfs", method}});
        }
        // Kept only so fillRefunds can pick receipts after all of them exist.
        sales.append({date, studentIndex, total});
    }

    // Runs after all receipts with the same generator, so its draws continue the same sequence.
    fillRefunds(db, gen, students, sales);
}
} // namespace

void FillBenchDatabase(const QString& path, int receipts) {
    // Removing any old file first makes Schema::create start from an empty database.
    QFile::remove(path);
    const QString connection = QStringLiteral("benchfill");
    std::exception_ptr failure;
    {
        // The handle lives only in this block, so it is gone before removeDatabase; Qt warns if a
        // connection is removed while a handle to it is still alive.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        try {
            if (!db.open()) throw DatabaseError(db.lastError().text());
            Schema::create(db);
            // One transaction: otherwise every row waits for its own write to disk.
            db.transaction();
            fill(db, receipts);
            if (!db.commit()) throw DatabaseError(db.lastError().text());
        } catch (...) {
            failure = std::current_exception();
            // Any exception, including one from open or Schema::create, is caught, and the
            // transaction is rolled back before close.
            db.rollback();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    // Rethrown only after the connection is closed and removed, so a failed fill leaves no named
    // connection behind.
    if (failure) std::rethrow_exception(failure);
}
