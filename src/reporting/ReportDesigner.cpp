/*
 * Builds the designer dialog: a scrolling canvas over m_work, a working copy of the template, a
 * side form for the selected object's properties, and a row of action buttons. Selection and drag
 * changes on the canvas reach the form through showSelected. Edits in the form reach the selected
 * object through applyFields, and m_filling stops the form's own loading from writing half-filled
 * values back. The template behind m_tpl is overwritten only after the file has been written.
 * modified() compares the two, and done uses it to offer saving however the dialog closes.
 */
#include "reporting/ReportDesigner.h"
#include "core/Ui.h"
#include "reporting/ReportDesignCanvas.h"
#include "reporting/ReportPageSetup.h"
#include "widgets/GuardedSlot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// The alignment choices; each combo item keeps its flag as int data, which showSelected and
// applyFields read back.
const std::pair<Qt::Alignment, const char*> Alignments[] = {
    {Qt::AlignLeft, "左对齐"}, {Qt::AlignHCenter, "居中"}, {Qt::AlignRight, "右对齐"}};

// The range is symmetric, so positions may be negative, that is, inside the margin left of or
// above the printable area.
QDoubleSpinBox* spin(QWidget* parent, const char* name, double max) {
    auto* s = new QDoubleSpinBox(parent);
    s->setObjectName(name);
    s->setDecimals(1);
    s->setRange(-max, max);
    s->setSingleStep(0.5);
    return s;
}
} // namespace

ReportDesigner::ReportDesigner(ReportTemplate* tpl, const QString& fileName, const QStringList& columns,
                               QWidget* parent)
    : QDialog(parent), m_tpl(tpl), m_work(*tpl), m_fileName(fileName) {
    setObjectName("TRMDesignerForm");
    setWindowTitle(QStringLiteral("报表设计 - %1").arg(fileName));
    setModal(true);
    resize(1100, 720);

    m_canvas = new ReportDesignCanvas(&m_work, this);
    auto* scroll = new QScrollArea(this);
    scroll->setBackgroundRole(QPalette::Dark);
    scroll->setWidget(m_canvas);

    auto* side = new QWidget(this);
    auto* form = new QFormLayout(side);
    m_name = new QLineEdit(side);
    m_name->setObjectName("edName");
    form->addRow(QStringLiteral("名称"), m_name);
    m_text = new QPlainTextEdit(side);
    m_text->setObjectName("edText");
    form->addRow(QStringLiteral("内容"), m_text);
    auto* colRow = new QHBoxLayout;
    m_columns = new QComboBox(side);
    m_columns->setObjectName("cbColumns");
    m_columns->addItems(columns);
    auto* insert = new QPushButton(QStringLiteral("插入字段"), side);
    insert->setObjectName("btnInsertColumn");
    colRow->addWidget(m_columns, 1);
    colRow->addWidget(insert);
    form->addRow(QStringLiteral("字段"), colRow);
    const double maxMm = 1000;
    m_x = spin(side, "spX", maxMm);
    m_y = spin(side, "spY", maxMm);
    m_w = spin(side, "spW", maxMm);
    m_h = spin(side, "spH", maxMm);
    form->addRow(QStringLiteral("左(mm)"), m_x);
    form->addRow(QStringLiteral("上(mm)"), m_y);
    form->addRow(QStringLiteral("宽(mm)"), m_w);
    form->addRow(QStringLiteral("高(mm)"), m_h);
    m_font = new QComboBox(side);
    m_font->setObjectName("cbFont");
    m_font->setEditable(true);
    // The empty first entry stands for an empty fontFamily, which means the template's font.
    m_font->addItem(QString());
    m_font->addItems(QFontDatabase::families());
    form->addRow(QStringLiteral("字体"), m_font);
    m_size = spin(side, "spSize", 200);
    // Size 0 means the template's font size, so 0 is allowed but nothing below it.
    m_size->setMinimum(0);
    form->addRow(QStringLiteral("字号"), m_size);
    m_bold = new QCheckBox(QStringLiteral("粗体"), side);
    m_bold->setObjectName("chkBold");
    form->addRow(QString(), m_bold);
    m_align = new QComboBox(side);
    m_align->setObjectName("cbAlign");
    for (const auto& [flag, caption] : Alignments)
        m_align->addItem(QString::fromUtf8(caption), int(flag));
    form->addRow(QStringLiteral("对齐"), m_align);
    m_wrap = new QCheckBox(QStringLiteral("自动换行"), side);
    m_wrap->setObjectName("chkWrap");
    form->addRow(QString(), m_wrap);
    m_frame = new QCheckBox(QStringLiteral("边框"), side);
    m_frame->setObjectName("chkFrame");
    form->addRow(QString(), m_frame);

    auto* buttons = new QHBoxLayout;
    // Every button is placed in the top row with autoDefault off, so Enter in a form field presses
    // none of them.
    auto button = [this, buttons](const char* name, const QString& caption, auto action) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        onClicked(b, this, action);
    };
    button("btnAddText", QStringLiteral("添加文本"), [this] { addObject(ReportObject::Text); });
    button("btnAddLine", QStringLiteral("添加线条"), [this] { addObject(ReportObject::Line); });
    button("btnAddRect", QStringLiteral("添加矩形"), [this] { addObject(ReportObject::Rect); });
    button("btnDelete", QStringLiteral("删除"), [this] { deleteSelected(); });
    button("btnPageSetup", QStringLiteral("页面设置"), [this] { pageSetup(); });
    buttons->addStretch(1);
    button("btnSave", QStringLiteral("保存"), [this] { save(); });
    button("btnClose", QStringLiteral("关闭"), [this] { reject(); });

    auto* body = new QHBoxLayout;
    body->addWidget(scroll, 1);
    body->addWidget(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(body, 1);

    onClicked(insert, this, &ReportDesigner::insertColumn);
    connect(m_canvas, &ReportDesignCanvas::selectionChanged, this, &ReportDesigner::showSelected);
    connect(m_canvas, &ReportDesignCanvas::geometryChanged, this, &ReportDesigner::showSelected);
    // textEdited, unlike textChanged, does not fire for setText in showSelected; the other fields
    // rely on m_filling instead.
    connect(m_name, &QLineEdit::textEdited, this, &ReportDesigner::applyFields);
    connect(m_text, &QPlainTextEdit::textChanged, this, &ReportDesigner::applyFields);
    for (QDoubleSpinBox* s : {m_x, m_y, m_w, m_h, m_size})
        connect(s, &QDoubleSpinBox::valueChanged, this, &ReportDesigner::applyFields);
    connect(m_font, &QComboBox::currentTextChanged, this, &ReportDesigner::applyFields);
    connect(m_align, &QComboBox::currentIndexChanged, this, &ReportDesigner::applyFields);
    for (QCheckBox* c : {m_bold, m_wrap, m_frame})
        connect(c, &QCheckBox::toggled, this, &ReportDesigner::applyFields);
    // Nothing is selected yet, so this empties and disables the form.
    showSelected();
}

ReportObject* ReportDesigner::current() {
    const int i = m_canvas->selected();
    // The pointer is into m_work.objects. Appending or removing objects can invalidate it, so it
    // is fetched again on each use.
    return i >= 0 ? &m_work.objects[i] : nullptr;
}

void ReportDesigner::select(int index) {
    m_canvas->select(index);
}

void ReportDesigner::showSelected() {
    const ReportObject* o = current();
    // While this is set, the setValue and setText calls below reach applyFields, but it returns at
    // once.
    m_filling = true;
    for (QWidget* w : std::initializer_list<QWidget*>{m_name, m_text, m_columns, m_x, m_y, m_w, m_h, m_font,
                                                      m_size, m_bold, m_align, m_wrap, m_frame})
        w->setEnabled(o != nullptr);
    const bool text = o && o->kind == ReportObject::Text;
    // This runs after the first loop, so for lines and rectangles the text-only fields end up
    // disabled while name, geometry and frame stay enabled.
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_text, m_columns, m_font, m_size, m_bold, m_align, m_wrap})
        w->setEnabled(text);
    m_name->setText(o ? o->name : QString());
    m_text->setPlainText(o ? o->text : QString());
    m_x->setValue(o ? o->rect.x() : 0);
    m_y->setValue(o ? o->rect.y() : 0);
    m_w->setValue(o ? o->rect.width() : 0);
    m_h->setValue(o ? o->rect.height() : 0);
    m_font->setCurrentText(o ? o->fontFamily : QString());
    m_size->setValue(o ? o->fontSize : 0);
    m_bold->setChecked(o && o->bold);
    int a = 0;
    // The last item whose flag is set in the stored alignment wins. An alignment with none of the
    // three horizontal flags shows item 0, left.
    for (int i = 0; o && i < m_align->count(); ++i)
        if (o->align & Qt::Alignment(m_align->itemData(i).toInt())) a = i;
    m_align->setCurrentIndex(a);
    m_wrap->setChecked(o && o->wordWrap);
    m_frame->setChecked(o && o->frame);
    m_filling = false;
}

void ReportDesigner::applyFields() {
    ReportObject* o = current();
    // Ignores signals raised while showSelected loads the form, and edits when nothing is
    // selected.
    if (m_filling || !o) return;
    o->name = m_name->text();
    // The rectangle is rebuilt from all four spin boxes, so changing one rewrites the whole
    // rectangle.
    o->rect = QRectF(m_x->value(), m_y->value(), m_w->value(), m_h->value());
    if (o->kind == ReportObject::Text) {
        o->text = m_text->toPlainText();
        o->fontFamily = m_font->currentText();
        o->fontSize = m_size->value();
        o->bold = m_bold->isChecked();
        // The form has no vertical choice, so the stored vertical bits are kept: a right|bottom
        // text switched to centre becomes hcenter|bottom.
        o->align = Qt::Alignment(m_align->currentData().toInt()) | (o->align & Qt::AlignVertical_Mask);
        o->wordWrap = m_wrap->isChecked();
    }
    // Frame applies to every kind, so it is written outside the text-only block.
    o->frame = m_frame->isChecked();
    m_canvas->update();
}

void ReportDesigner::addObject(ReportObject::Kind kind) {
    ReportObject o;
    o.kind = kind;
    // A name no other object has, so FindObject stays unambiguous.
    const QString prefix = kind == ReportObject::Text ? "memo" : ReportObject::kindName(kind);
    int n = 1;
    while (m_work.FindObject(prefix + QString::number(n)))
        ++n;
    o.name = prefix + QString::number(n);
    // A new line has height 0, so it is a horizontal 40 mm line; boxes are 40×6 mm.
    o.rect = kind == ReportObject::Line ? QRectF(10, 10, 40, 0) : QRectF(10, 10, 40, 6);
    if (kind == ReportObject::Text) o.text = QStringLiteral("文本");
    m_work.objects.append(o);
    m_canvas->update();
    // Selecting after the append lets showSelected find the new object at the last index.
    select(int(m_work.objects.size()) - 1);
}

void ReportDesigner::deleteSelected() {
    const int i = m_canvas->selected();
    if (i < 0) return;
    // Deselecting first refreshes the form while index i still exists, before the removal shifts
    // the later objects down.
    select(-1);
    m_work.objects.removeAt(i);
    m_canvas->update();
}

void ReportDesigner::insertColumn() {
    // Inserting into the text edit fires textChanged, and applyFields then stores the new text in
    // the object.
    if (!current() || current()->kind != ReportObject::Text || m_columns->currentText().isEmpty()) return;
    m_text->insertPlainText(QStringLiteral("[%1]").arg(m_columns->currentText()));
}

void ReportDesigner::pageSetup() {
    ReportPageSetup setup(m_work, this);
    // Page setup only reads m_work until it is accepted; on cancel nothing changes.
    if (Ui::execDialog(&setup) != QDialog::Accepted) return;
    setup.applyTo(m_work);
    // A new paper size changes the canvas's pixel size, so its fixed size must be set again.
    m_canvas->setFixedSize(m_canvas->sizeHint());
    m_canvas->update();
}

bool ReportDesigner::save() {
    QString error;
    if (!m_work.save(m_fileName, &error)) {
        Ui::message(QStringLiteral("保存报表模板失败：%1\n%2").arg(m_fileName, error));
        return false;
    }
    *m_tpl = m_work;
    return true;
}

void ReportDesigner::done(int result) {
    // Every close path ends here. If there are changes and the user chooses to save but saving
    // fails, the dialog stays open. Declining discards the changes.
    if (modified() && Ui::ask(QStringLiteral("报表模板已修改，是否保存？")) && !save()) return;
    QDialog::done(result);
}
