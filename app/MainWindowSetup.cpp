// The setup group: the parameter fields and their checks, composing a set frame, the checksum
// tool; and the window's adaptation to the module type.
#include "app/AppFont.h"
#include "app/GroupFrame.h"
#include "app/LeftClick.h"
#include "app/MainWindow.h"
#include "app/Placement.h"
#include "app/TrafficView.h"
#include "app/UpperCaseEdit.h"
#include "app/types/ModeTypeSelect.h"
#include "protocol/Composition.h"
#include "protocol/ModuleSpeeds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>

namespace {

QLabel* caption(QWidget* group, const char* name, const QString& text, QPoint at, bool grey = false)
{
    // The empty size makes placedLabel fit the label to its text, so a caption needs just its
    // top-left corner.
    QLabel* label = placedLabel(group, name, text, QRect(at, QSize()));
    if (grey)
        setTextColour(label, Qt::gray);
    return label;
}

// Fields and lists are named for a screen reader after the label in front of them.
UpperCaseEdit* field(QWidget* group, const char* name, const QString& text, QRect geometry,
                     int maxLength, const QString& hint, const QString& accessibleName)
{
    auto* edit = placed(new UpperCaseEdit(QLatin1StringView(name), group), name, geometry);
    // Counted in characters, not bytes: a two-byte hexadecimal value needs 4, the one-byte channel
    // 2.
    edit->setMaxLength(maxLength);
    edit->setText(text);
    edit->setToolTip(hint);
    edit->setAccessibleName(accessibleName);
    return edit;
}

QComboBox* list(QWidget* group, const char* name, const QStringList& items, int chosen,
                QRect geometry, const QString& accessibleName)
{
    auto* combo = placed(new QComboBox(group), name, geometry);
    combo->addItems(items);
    // The items must be in place first, since an index set on an empty list selects nothing.
    combo->setCurrentIndex(chosen);
    combo->setCursor(Qt::PointingHandCursor);
    combo->setAccessibleName(accessibleName);
    return combo;
}

// A field's check runs when the operator moves on from it, not when the window loses the focus.
bool leftByTheOperator(const QEvent* event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    // The cast is sound because the type was checked above. Leaving by Tab or by a click on
    // another control counts; switching to another window or opening a popup such as the context
    // menu does not.
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

// Builds the controls with their start values, then connects the two buttons and the field checks.
// The object names matter beyond this method: enableRequestControls finds btn4 and btn7 by them,
// so renaming one here would leave it out there.
void TF_NV_80A::buildSetupGroup()
{
    QWidget* g = grp_Setup;
    chk_PowerSave = placed(new QCheckBox(tr("断电后保存"), g), "chk_PowerSave", {16, 32, 97, 17});
    chk_PowerSave->setChecked(true);
    // Ticked and disabled, so the operator cannot change the value that btn4Click reads from it.
    chk_PowerSave->setEnabled(false);

    caption(g, "lb_9", tr("模块ID:"), {16, 64});
    edt_NodeID = field(g, "edt_NodeID", QStringLiteral("0000"), {96, 56, 65, 24}, 4,
                       tr("模块ID仅在部分版本中有效"), tr("模块ID"));
    caption(g, "lb_15", tr("(16进制双字节)"), {169, 62}, true);

    caption(g, "lb_10", tr("组网ID:"), {16, 96});
    edt_NetID =
        field(g, "edt_NetID", QStringLiteral("0000"), {96, 90, 65, 24}, 4, QString(), tr("组网ID"));
    caption(g, "lb_16", tr("(16进制双字节)"), {169, 90}, true);

    caption(g, "lb_11", QStringLiteral("RF Power:"), {16, 128});
    cbb_Power = list(g, "cbb_Power", ModuleType::powerListA(), 0, {96, 124, 145, 24},
                     QStringLiteral("RF Power"));

    caption(g, "lb_12", tr("波特率："), {16, 160});
    cbb_BaudRate = list(g, "cbb_BaudRate", moduleSpeedNames(), 4, {96, 158, 145, 24}, tr("波特率"));

    caption(g, "lb_13", tr("RF信道:"), {16, 194});
    edt_XD =
        field(g, "edt_XD", QStringLiteral("60"), {96, 192, 49, 24}, 2, QString(), tr("RF信道"));
    lb_14 = caption(g, "lb_14", tr("(16进制单字节0~80)"), {150, 194}, true);

    caption(g, "SM_1", tr("自定义数据:"), {16, 234});
    edt_UserDef = field(g, "edt_UserDef", QStringLiteral("0000"), {112, 229, 57, 24}, 4,
                        tr("(16进制双字节)"), tr("自定义数据"));

    btn7 = placed(new QPushButton(tr("校验码生成"), g), "btn7", {200, 232, 97, 33});
    btn7->setToolTip(tr("按照\"发出命令\"文本框前17字节生成对应的第18位校验字节"));
    btn4 = placed(new QPushButton(tr("生成命令字"), g), "btn4", {328, 232, 113, 33});
    btn4->setToolTip(tr("按照各项参数设置生成命令字"));
    for (QPushButton* button : {btn7, btn4})
        button->setCursor(Qt::PointingHandCursor);

    connect(btn4, &QPushButton::clicked, this, [this] { guarded(&TF_NV_80A::btn4Click); });
    connect(btn7, &QPushButton::clicked, this, [this] { guarded(&TF_NV_80A::btn7Click); });
    // One filter serves the four fields; checkFieldOn tells them apart by pointer and decides
    // which event starts each check.
    for (QWidget* checked : {static_cast<QWidget*>(edt_NodeID), static_cast<QWidget*>(edt_NetID),
                             static_cast<QWidget*>(edt_XD), static_cast<QWidget*>(edt_UserDef)})
        checked->installEventFilter(this);
}

// Makes one hidden, empty label per model. Its name is "img_" plus the type's identifier, and
// adaptToModuleType builds the same name to find the label it has to fill and show.
void TF_NV_80A::buildModulePictures()
{
    using Model = ModuleType::Model;
    const struct {
        Model model;
        QRect geometry;
    } pictures[] = {{Model::NV80A, {32, 488, 81, 124}},
                    {Model::ARVB, {32, 486, 81, 124}},
                    {Model::ARVA, {29, 486, 89, 126}}};
    // Drawn only for the type shown (adaptToModuleType): nothing of the others is needed.
    for (const auto& picture : pictures) {
        const QString type = ModuleType(picture.model).identifier();
        auto* label = new QLabel(grp_tab01_Port);
        label->setObjectName(u"img_" + type);
        label->setGeometry(picture.geometry);
        label->setAccessibleName(tr("%1 模块").arg(type));
        label->hide();
    }
}

// The network ID is checked on a left press in its field, the other three when the operator leaves
// them. The result says whether the event started a check, not whether the text passed it.
bool TF_NV_80A::checkFieldOn(QObject* watched, QEvent* event)
{
    if (watched == edt_NetID && isLeftButton(event, QEvent::MouseButtonPress))
        checkField(CheckedField::NetId, edt_NetID->text());
    else if (watched == edt_NodeID && leftByTheOperator(event))
        checkField(CheckedField::NodeId, edt_NodeID->text());
    else if (watched == edt_XD && leftByTheOperator(event))
        checkField(CheckedField::Channel, edt_XD->text());
    else if (watched == edt_UserDef && leftByTheOperator(event))
        checkField(CheckedField::UserData, edt_UserDef->text());
    else
        return false;
    return true;
}

void TF_NV_80A::checkField(CheckedField checked, const QString& text)
{
    // Text that yields no messages leaves the status message as it is.
    for (const QString& message : fieldCheckMessages(checked, text, m_state.pub_ModeType))
        setStatusMessage(message);
}

// Composes a frame from the setup fields without sending it: the fields are kept in the shared
// state, joined to one text and put into eCmd_1, where btn_SandClick picks it up. The two lists
// are passed by index, not by text, so the order of their items matters to the composition.
void TF_NV_80A::btn4Click()
{
    m_state.WriteLog(QStringLiteral("★准备生成命令字"));
    m_state.pub_CmdFields =
        composeFrameFields({chk_PowerSave->isChecked(), edt_NodeID->text(), edt_NetID->text(),
                            cbb_Power->currentIndex(), cbb_BaudRate->currentIndex(), edt_XD->text(),
                            edt_UserDef->text()});
    const QString frame = frameTextOf(m_state.pub_CmdFields);
    eCmd_1->setText(frame);
    eCmd_2->clear();
    m_state.WriteLog(u"★生成命令字：" + frame);
}

// Works on the text in eCmd_1, whether composed or typed, and shows the sum, the remainder and the
// checksum in the traffic view. The remainder is itself the checksum, hence its use in two of the
// lines.
void TF_NV_80A::btn7Click()
{
    const QString text = eCmd_1->text();
    const ChecksumWork work = checksumWork(text);
    mmo1->addSumLine(work.sum);
    mmo1->addRemainderLine(work.remainder);
    eCmd_2->clear();
    mmo1->addChecksumLine(work.remainder);
    QString status = tr("校验码已经生成");
    // Without a value the frame text stays untouched and the status reports just that the checksum
    // was generated.
    if (const std::optional<QString> replaced = withChecksumReplaced(text, work.remainder)) {
        eCmd_1->setText(*replaced);
        status = tr("校验码已经生成,已经替换入发出命令字.");
    }
    setStatusMessage(status);
    m_state.WriteLog(QStringLiteral("★生成校验码"));
}

// Settles the module type first, then fits the window to it. A type that is already chosen is
// kept, otherwise the operator is asked, and if that brings no choice either, NV80A is taken. The
// rest can therefore rely on a chosen type, though not on a known model.
void TF_NV_80A::adaptToModuleType()
{
    if (!m_state.pub_ModeType.isChosen()) {
        TF_ModeTypeSelect chooser(this);
        chooser.exec();
        m_state.pub_ModeType = chooser.chosenType();
    }
    if (!m_state.pub_ModeType.isChosen())
        m_state.pub_ModeType = ModuleType(ModuleType::Model::NV80A);

    const ModuleType& type = m_state.pub_ModeType;
    const std::optional<ModuleType::Model> model = type.model();
    if (!model)
        return; // any other identifier keeps the design look
    if (auto* picture = findChild<QLabel*>(u"img_" + type.identifier())) {
        // Drawn at the label's own size, which buildModulePictures set for this model.
        picture->setPixmap(modulePicture(*model, picture->size()));
        picture->show();
    }
    lb_14->setText(type.channelHint());
    // The new hint may be longer than the one the label was sized for and would be cut off
    // otherwise.
    lb_14->adjustSize();
    if (!type.baudAdjustable())
        cbb_BaudRate->setEnabled(false);
    if (!type.baudHint().isEmpty())
        cbb_BaudRate->setToolTip(type.baudHint());
    if (*model != ModuleType::Model::NV80A) { // NV_80A's list is the design's
        // addItems appends, so without the clearing the design's entries would stay in front and
        // shift the index that btn4Click passes on.
        cbb_Power->clear();
        cbb_Power->addItems(type.powerItems());
        cbb_Power->setCurrentIndex(0);
    }
}
