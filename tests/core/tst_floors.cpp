#include "TestCases.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {
const QString SourceRoot = QStringLiteral(FEEBOOK_SOURCE_DIR "/src/");

// One top folder of src/ a floor, from the ground up; a unit may include its own floor and those
// below it. main.cpp alone is the roof.
const QList<QPair<QString, int>> Floors = {{"core", 0},  {"widgets", 1}, {"reporting", 2},
                                           {"pages", 3}, {"frame", 4},   {"main.cpp", 5}};

QString topOf(const QString& path) {
    return path.section('/', 0, 0);
}

int floorOf(const QString& path) {
    for (const auto& [top, floor] : Floors)
        if (topOf(path) == top) return floor;
    return -1;
}

struct Include {
    QString file; // from src/
    QString header;
};

QList<Include> includesOfTheSources() {
    static const QRegularExpression quoted(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""),
                                           QRegularExpression::MultilineOption);
    QList<Include> found;
    QDirIterator it(SourceRoot, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(f.readAll());
        const QString file = it.filePath().mid(SourceRoot.size());
        for (auto m = quoted.globalMatch(text); m.hasNext();)
            found.append({file, m.next().captured(1)});
    }
    return found;
}
} // namespace

class TestFloors : public TestCases {
    Q_OBJECT
private slots:
    void sourcesAreFound() {
        QVERIFY(QFile::exists(SourceRoot + "frame/TFormmain.h"));
        QVERIFY(includesOfTheSources().size() > 100);
    }

    // A newcomer sees the floors from the top folders: each is one floor, and nothing else is there.
    void everyTopFolderIsOneFloor() {
        const QStringList entries =
            QDir(SourceRoot).entryList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
        QStringList unknown;
        for (const QString& entry : entries)
            if (floorOf(entry) < 0) unknown << entry;
        QVERIFY2(unknown.isEmpty(), qPrintable("not a floor: " + unknown.join(", ")));
        QCOMPARE(entries.size(), Floors.size());
    }

    // Only the frame itself and the program's main include the main window's frame.
    void nothingBelowTheFrameIncludesIt() {
        QStringList offending;
        for (const Include& i : includesOfTheSources())
            if (topOf(i.header) == "frame" && floorOf(i.file) < 4) offending << i.file + " -> " + i.header;
        QVERIFY2(offending.isEmpty(), qPrintable(offending.join('\n')));
    }

    // Includes are written from src/, so each names a file there, and none reaches a higher floor.
    void includesNameTheirFolderAndLookOnlyDown() {
        QStringList offending;
        for (const Include& i : includesOfTheSources()) {
            if (i.header.endsWith(".moc")) continue;
            if (!QFile::exists(SourceRoot + i.header))
                offending << i.file + " -> " + i.header + " (not a path from src/)";
            else if (floorOf(i.header) > floorOf(i.file))
                offending << i.file + " -> " + i.header + " (a higher floor)";
        }
        QVERIFY2(offending.isEmpty(), qPrintable(offending.join('\n')));
    }
};

FEEBOOK_CORE_TEST_MAIN(TestFloors)
#include "tst_floors.moc"
