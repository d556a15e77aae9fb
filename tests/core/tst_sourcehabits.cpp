#include "TestCases.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {
const QString SourceRoot = QStringLiteral(FEEBOOK_SOURCE_DIR "/src/");

// The floors whose handlers answer the user: a handler may refuse or meet a database error, and an
// exception that leaves a slot is undefined in Qt, so these connect through the guard
// (guardedConnect, onClicked).
const QStringList HandlerFolders = {"pages", "frame"};

// Handlers of the program that a plain connect may still reach, each because nothing leaves it.
const QStringList CatchEverything = {
    "EntryPage::comjeClick",     // a field that is no number stops the sum; it catches that itself
    "EntryPage::Edit101Change",  // likewise for the owed amount
    "PickerDialog::Edit1Change", // runs its query inside FeebookApplication::guarded
    "TFormmain::Timer3Timer",    // only maximizes the window
    "TFormmain::showByCode",     // only brings a tab to the front, whose change runs guarded; direct,
                                 // so the asking page goes on once the tab is in front
};

// Units of those floors that may run statements on a connection of their own, and why.
const QStringList OwnConnections = {
    "pages/login/FirstPasswordDialog.cpp", // runs before the login opens the program's connection
};

struct Connect {
    QString where; // file:line
    QString text;  // the whole call
    QStringList args;
};

QString withoutLineComments(const QString& text) {
    static const QRegularExpression comment(QStringLiteral("//[^\n]*"));
    QString out = text;
    return out.replace(comment, QString());
}

// The arguments of a call whose '(' is at open, split at the commas of its own level.
QStringList argumentsAt(const QString& text, int open, int* end) {
    QStringList args;
    QString current;
    int depth = 0;
    for (int i = open; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == '(' || c == '[' || c == '{') {
            if (depth++ > 0) current += c;
        } else if (c == ')' || c == ']' || c == '}') {
            if (--depth == 0) {
                args << current.trimmed();
                *end = i;
                return args;
            }
            current += c;
        } else if (c == ',' && depth == 1) {
            args << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    *end = int(text.size());
    return args;
}

// The files of a floor, from src/, with their text without line comments.
QList<QPair<QString, QString>> sourcesOf(const QString& folder) {
    QList<QPair<QString, QString>> found;
    QDirIterator it(SourceRoot + folder, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly)) continue;
        found.append(
            {it.filePath().mid(SourceRoot.size()), withoutLineComments(QString::fromUtf8(f.readAll()))});
    }
    return found;
}

// Every connect( and QObject::connect( of a floor, not guardedConnect( nor disconnect(.
QList<Connect> plainConnects(const QString& folder) {
    static const QRegularExpression call(QStringLiteral("(?<![A-Za-z0-9_])connect\\s*\\("));
    QList<Connect> found;
    for (const auto& [file, text] : sourcesOf(folder)) {
        for (auto m = call.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            int end = 0;
            const int open = int(match.capturedEnd()) - 1;
            Connect c;
            c.args = argumentsAt(text, open, &end);
            c.text = text.mid(match.capturedStart(), end - match.capturedStart() + 1).simplified();
            c.where = file + ':' + QString::number(text.left(match.capturedStart()).count('\n') + 1);
            found << c;
        }
    }
    return found;
}

// Why the call reaches a handler of the program outside the guard; empty when it does not.
// Accepted: a slot of Qt's own classes (&QDialog::reject), a lambda that calls no handler (closing
// the window, done(Yes), limiting a memo, posting work for later, which the application's notify
// guards), and the handlers of CatchEverything. Refused: any other member of a class of the
// program (&Page::BitBtn3Click, &Page::Edit1Change), a lambda that calls a handler (a name ending
// in Click, Change, Changed, Timer, Show, Enter, Exit or KeyPress), and the string form SLOT(...).
QString reachesAHandler(const Connect& c) {
    static const QRegularExpression member(QStringLiteral("&\\s*([A-Za-z_]\\w*)\\s*::\\s*(\\w+)"));
    static const QRegularExpression qtClass(QStringLiteral("^Q[A-Z]"));
    static const QRegularExpression handlerCall(
        QStringLiteral("\\b(\\w+(Click|Change|Changed|Timer|Show|Enter|Exit|KeyPress))\\s*\\("));
    if (c.text.contains(QStringLiteral("SLOT("))) return QStringLiteral("a slot named by its string");
    // connect(sender, signal, functor) or connect(sender, signal, receiver, slot[, type]).
    if (c.args.size() < 3) return QStringLiteral("a call not understood");
    const QString slot = c.args.size() == 3 ? c.args[2] : c.args[3];
    if (slot.startsWith('[') || slot.contains(QStringLiteral("]("))) {
        const auto m = handlerCall.match(slot);
        return m.hasMatch() ? QStringLiteral("a lambda that calls ") + m.captured(1) : QString();
    }
    const auto m = member.match(slot);
    if (!m.hasMatch()) return QString();
    const QString owner = m.captured(1);
    const QString name = owner + "::" + m.captured(2);
    if (qtClass.match(owner).hasMatch() || CatchEverything.contains(name)) return QString();
    return name;
}
} // namespace

class TestSourceHabits : public TestCases {
    Q_OBJECT
private slots:
    // The scan finds the plain connects there are, so an empty result is no false pass.
    void theConnectsAreFound() {
        QList<Connect> all;
        for (const QString& folder : HandlerFolders)
            all << plainConnects(folder);
        QVERIFY2(all.size() > 10, qPrintable(QString::number(all.size())));
        bool seenReject = false;
        for (const Connect& c : all)
            seenReject = seenReject || c.text.contains(QStringLiteral("&QDialog::reject"));
        QVERIFY(seenReject);
    }

    // What the rule takes and refuses, on calls written as the program writes them.
    void theRuleTellsHandlersFromTheRest_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("refused");
        QTest::newRow("qt slot") << "connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject)"
                                 << false;
        QTest::newRow("closing lambda")
            << "connect(BitBtn53, &QPushButton::clicked, this, [this] { window()->close(); })" << false;
        QTest::newRow("listed handler")
            << "connect(Edit101, &QLineEdit::textChanged, this, &EntryPage::Edit101Change)" << false;
        QTest::newRow("click member")
            << "connect(BitBtn1, &QPushButton::clicked, this, &TFormdl::BitBtn1Click)" << true;
        QTest::newRow("qualified")
            << "QObject::connect(BitBtn1, &QPushButton::clicked, this, &TFormdl::BitBtn1Click)" << true;
        QTest::newRow("three arguments")
            << "connect(BitBtn1, &QPushButton::clicked, &TFormdl::BitBtn2Click)" << true;
        QTest::newRow("other handler")
            << "connect(Edit1, &QLineEdit::textChanged, this, &BaseDataPage::DBGrid2CellClick)" << true;
        QTest::newRow("lambda calling a handler")
            << "connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn15Click(false); })" << true;
        QTest::newRow("string form") << "connect(BitBtn1, SIGNAL(clicked()), this, SLOT(BitBtn1Click()))"
                                     << true;
    }
    void theRuleTellsHandlersFromTheRest() {
        QFETCH(QString, call);
        QFETCH(bool, refused);
        Connect c;
        int end = 0;
        c.args = argumentsAt(call, int(call.indexOf('(')), &end);
        c.text = call;
        QCOMPARE(!reachesAHandler(c).isEmpty(), refused);
    }

    void handlersConnectThroughTheGuard() {
        QStringList offending;
        for (const QString& folder : HandlerFolders)
            for (const Connect& c : plainConnects(folder)) {
                const QString why = reachesAHandler(c);
                if (!why.isEmpty()) offending << c.where + ": " + why + "\n    " + c.text;
            }
        QVERIFY2(offending.isEmpty(),
                 qPrintable("connect through guardedConnect or onClicked:\n" + offending.join('\n')));
    }

    // Pages and the frame run statements through a named query's rule or OpenQuery/ExecQuery
    // (core/data/QueryCalls.h), which keep the waits, the reading in before a write and the errors
    // of the program's connection; a QSqlQuery or QSqlDatabase of their own is none of these.
    void statementsGoThroughTheQueryCalls() {
        static const QRegularExpression raw(QStringLiteral("\\bQSql(Query|Database)\\b"));
        QStringList offending;
        for (const QString& folder : HandlerFolders)
            for (const auto& [file, text] : sourcesOf(folder))
                if (raw.match(text).hasMatch() && !OwnConnections.contains(file)) offending << file;
        QVERIFY2(offending.isEmpty(), qPrintable(offending.join('\n')));
    }
};

FEEBOOK_CORE_TEST_MAIN(TestSourceHabits)
#include "tst_sourcehabits.moc"
