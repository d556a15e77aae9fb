/*
 * Shows a template's page in a dialog: a paper list, width and height, orientation, margins and
 * the second copy's offset. Three slots keep the list, the sizes and the orientation in agreement.
 * paperChosen writes the sizes of a listed paper, sizeTyped picks the list entry and the
 * orientation the sizes make, and orientationChosen swaps the sides. Each sets m_filling around
 * its own writes, so the slots those writes trigger return at once. Nothing reaches a template
 * until applyTo.
 */
#include "reporting/ReportPageSetup.h"
#include "core/Ui.h"
#include "reporting/ReportTemplate.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <iterator>

namespace {
// Papers of the receipt layouts and the usual office sizes, short side first. A roll has no
// length of its own: choosing it keeps the length the template has.
struct Paper {
    const char* caption;
    double shortSide;
    // A longSide of 0 marks a roll, which the slots recognise by longSide <= 0.
    double longSide; // 0: a roll
};
// The order gives the combo indices, and the custom entry follows at index std::size(Papers).
const Paper Papers[] = {
    {"A4 (210×297)", 210, 297}, {"A4二等份 (241×140)", 140, 241}, {"A4三等份 (241×93)", 93, 241},
    {"A5 (148×210)", 148, 210}, {"B5 (176×250)", 176, 250},       {"POS58打印纸 (宽58)", 58, 0},
};
const char* const CustomPaper = "自定义";

QDoubleSpinBox* millimetres(QWidget* parent, const char* name, double min, double max) {
    auto* s = new QDoubleSpinBox(parent);
    s->setObjectName(name);
    s->setDecimals(1);
    s->setRange(min, max);
    s->setSingleStep(0.5);
    s->setSuffix(QStringLiteral(" mm"));
    return s;
}
} // namespace

ReportPageSetup::ReportPageSetup(const ReportTemplate& tpl, QWidget* parent) : QDialog(parent) {
    setObjectName("ReportPageSetup");
    setWindowTitle(QStringLiteral("页面设置"));
    setModal(true);

    auto* paperBox = new QGroupBox(QStringLiteral("纸张"), this);
    auto* paperForm = new QFormLayout(paperBox);
    m_paper = new QComboBox(paperBox);
    m_paper->setObjectName("cbPaper");
    for (const Paper& p : Papers)
        m_paper->addItem(QString::fromUtf8(p.caption));
    m_paper->addItem(QString::fromUtf8(CustomPaper));
    paperForm->addRow(QStringLiteral("规格"), m_paper);
    // Paper sides are kept between 10 and 2000 mm, margins between 0 and 500 mm.
    m_width = millimetres(paperBox, "spPaperWidth", 10, 2000);
    m_height = millimetres(paperBox, "spPaperHeight", 10, 2000);
    paperForm->addRow(QStringLiteral("宽"), m_width);
    paperForm->addRow(QStringLiteral("高"), m_height);
    m_portrait = new QRadioButton(QStringLiteral("纵向"), paperBox);
    m_portrait->setObjectName("rbPortrait");
    m_landscape = new QRadioButton(QStringLiteral("横向"), paperBox);
    m_landscape->setObjectName("rbLandscape");
    auto* orientation = new QButtonGroup(this);
    orientation->addButton(m_portrait);
    orientation->addButton(m_landscape);
    auto* orientationRow = new QHBoxLayout;
    orientationRow->addWidget(m_portrait);
    orientationRow->addWidget(m_landscape);
    orientationRow->addStretch(1);
    paperForm->addRow(QStringLiteral("方向"), orientationRow);

    auto* marginBox = new QGroupBox(QStringLiteral("页边距"), this);
    auto* marginForm = new QFormLayout(marginBox);
    m_left = millimetres(marginBox, "spMarginLeft", 0, 500);
    m_top = millimetres(marginBox, "spMarginTop", 0, 500);
    m_right = millimetres(marginBox, "spMarginRight", 0, 500);
    m_bottom = millimetres(marginBox, "spMarginBottom", 0, 500);
    marginForm->addRow(QStringLiteral("左"), m_left);
    marginForm->addRow(QStringLiteral("上"), m_top);
    marginForm->addRow(QStringLiteral("右"), m_right);
    marginForm->addRow(QStringLiteral("下"), m_bottom);

    auto* copyBox = new QGroupBox(QStringLiteral("一式二份"), this);
    auto* copyForm = new QFormLayout(copyBox);
    m_offset = millimetres(copyBox, "spCopyOffset", 0, 2000);
    copyForm->addRow(QStringLiteral("第二份下移"), m_offset);
    // Only a template that prints its receipt more than once has a second copy to place.
    copyBox->setEnabled(tpl.copies > 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName("btnOk");
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName("btnCancel");
    cancel->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(paperBox);
    layout->addWidget(marginBox);
    layout->addWidget(copyBox);
    layout->addLayout(buttons);

    // The slots are connected only after loading, and sizeTyped is then called by hand to choose
    // the list entry. A 241×140 template selects the second entry and landscape.
    m_filling = true;
    m_width->setValue(tpl.pageSize.width());
    m_height->setValue(tpl.pageSize.height());
    (tpl.pageSize.width() > tpl.pageSize.height() ? m_landscape : m_portrait)->setChecked(true);
    m_left->setValue(tpl.margins.left());
    m_top->setValue(tpl.margins.top());
    m_right->setValue(tpl.margins.right());
    m_bottom->setValue(tpl.margins.bottom());
    m_offset->setValue(tpl.copyOffset);
    m_filling = false;
    sizeTyped();

    connect(m_paper, &QComboBox::currentIndexChanged, this, &ReportPageSetup::paperChosen);
    connect(m_width, &QDoubleSpinBox::valueChanged, this, &ReportPageSetup::sizeTyped);
    connect(m_height, &QDoubleSpinBox::valueChanged, this, &ReportPageSetup::sizeTyped);
    connect(m_landscape, &QRadioButton::toggled, this, &ReportPageSetup::orientationChosen);
    connect(ok, &QPushButton::clicked, this, &ReportPageSetup::accept);
    connect(cancel, &QPushButton::clicked, this, &ReportPageSetup::reject);
}

bool ReportPageSetup::landscape() const {
    return m_landscape->isChecked();
}

void ReportPageSetup::paperChosen() {
    if (m_filling) return;
    const int i = m_paper->currentIndex();
    // The custom entry, and the -1 of an empty choice, leave the typed sizes as they are.
    if (i < 0 || i >= int(std::size(Papers))) return;
    const Paper& p = Papers[i];
    m_filling = true;
    if (p.longSide <= 0) {
        // A roll runs down the printer: its width across, its length as the template has it.
        const double length = qMax(m_width->value(), m_height->value());
        m_portrait->setChecked(true);
        m_width->setValue(p.shortSide);
        m_height->setValue(length);
    } else {
        // Sheets follow the current orientation: B5 in landscape becomes 250×176.
        m_width->setValue(landscape() ? p.longSide : p.shortSide);
        m_height->setValue(landscape() ? p.shortSide : p.longSide);
    }
    m_filling = false;
}

void ReportPageSetup::sizeTyped() {
    if (m_filling) return;
    // The list names the paper the two sizes make, whichever way round.
    const double shortSide = qMin(m_width->value(), m_height->value());
    const double longSide = qMax(m_width->value(), m_height->value());
    int match = int(std::size(Papers)); // custom
    for (int i = 0; i < int(std::size(Papers)); ++i) {
        const Paper& p = Papers[i];
        // A roll matches on width alone, so 58×300 shows the roll entry; sheets must match both
        // sides exactly, whichever way round.
        const bool roll = p.longSide <= 0 && m_width->value() == p.shortSide;
        if (roll || (p.shortSide == shortSide && p.longSide == longSide)) {
            match = i;
            break;
        }
    }
    m_filling = true;
    // Setting the index fires paperChosen, which returns because m_filling is set.
    m_paper->setCurrentIndex(match);
    (m_width->value() > m_height->value() ? m_landscape : m_portrait)->setChecked(true);
    m_filling = false;
}

void ReportPageSetup::orientationChosen() {
    if (m_filling) return;
    // Turning the paper swaps its sides; the margins stay with the page as printed.
    const double width = m_width->value();
    const double height = m_height->value();
    // Only m_landscape's toggled is connected, and it fires both when checked and when unchecked.
    // This check swaps only when the sides disagree with the choice: 210×297 with landscape chosen
    // becomes 297×210.
    if ((width > height) == landscape()) return;
    m_filling = true;
    m_width->setValue(height);
    m_height->setValue(width);
    m_filling = false;
}

void ReportPageSetup::applyTo(ReportTemplate& tpl) const {
    tpl.pageSize = QSizeF(m_width->value(), m_height->value());
    tpl.margins = QMarginsF(m_left->value(), m_top->value(), m_right->value(), m_bottom->value());
    // The offset is written only for templates with more than one copy, the same condition that
    // enables its group.
    if (tpl.copies > 1) tpl.copyOffset = m_offset->value();
}

void ReportPageSetup::accept() {
    // Margins must leave some printable width and height: a 58 mm roll with 30 mm left and 30 mm
    // right margins is refused, and the dialog stays open.
    if (m_left->value() + m_right->value() >= m_width->value() ||
        m_top->value() + m_bottom->value() >= m_height->value()) {
        Ui::message(QStringLiteral("页边距太大，纸上没有可以打印的地方！"));
        return;
    }
    QDialog::accept();
}
