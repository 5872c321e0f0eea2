// The main window's frame: its four groups, the status bar, and the controls of the port and
// read groups in their design places and states.
#include "app/AppFont.h"
#include "app/FrameRuler.h"
#include "app/GroupFrame.h"
#include "app/MainWindow.h"
#include "app/Placement.h"
#include "app/RadioGroup.h"
#include "app/StatusPanels.h"
#include "app/TrafficView.h"
#include "app/UpperCaseEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <limits>

namespace {

// The geometry is relative to the parent: the window for a group, the group for a control inside
// it.
GroupFrame* group(QWidget* parent, const char* name, const QString& caption, QRect geometry)
{
    return placed(new GroupFrame(caption, parent), name, geometry);
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, QRect geometry)
{
    auto* control = placed(new QPushButton(caption, parent), name, geometry);
    control->setCursor(Qt::PointingHandCursor);
    return control;
}

// A read-back label keeps its design caption as its hint: the read results are built from it.
// Read values are written behind the caption, so the label reaches to the group's right edge
// (the design's labels grow with their text).
QLabel* readBackLabel(QWidget* parent, const char* name, const QString& caption, QRect geometry)
{
    constexpr int kRightMargin = 8;
    QLabel* control = placedLabel(parent, name, caption, geometry);
    control->setToolTip(caption);
    // The width is measured from the parent, so the group must already have its final size. For
    // lb_A in the 233 px wide read group it is 233 - 24 - 8 = 201, in place of the 56 px of the
    // design.
    control->resize(parent->width() - geometry.x() - kRightMargin, control->height());
    return control;
}

QFont boldFont(int pixelSize)
{
    QFont font = songti(pixelSize);
    font.setBold(true);
    return font;
}

} // namespace

void TF_NV_80A::buildFrame()
{
    // All four groups are created before the builders run, since these use the groups as parents.
    // The columns share their edges: the setup group ends at 408 + 465 = 873, and the data list
    // group at 168 + 705 = 873.
    grp_tab01_Port = group(this, "grp_tab01_Port", tr("端口操作"), {3, 6, 161, 624});
    grp_Read = group(this, "grp_Read", tr("模块数据读取"), {168, 8, 233, 281});
    grp_Setup = group(this, "grp_Setup", tr("模块参数设置"), {408, 8, 465, 281});
    grp_MMO = group(this, "grp_MMO", tr("数据列表"), {168, 295, 705, 337});
    // The bar closes the window exactly: 632 + 19 = 651, the client height, and its width is the
    // full 882. A change of kClientSize needs a change here too.
    stat1 = placed(new StatusPanels({50, 100, 50, 50, 50}, this), "stat1", {0, 632, 882, 19});
    buildPortGroup();
    buildModulePictures();
    buildReadGroup();
    buildSetupGroup();
    buildDataListGroup();
    buildWebLinks();
}

void TF_NV_80A::buildPortGroup()
{
    QWidget* g = grp_tab01_Port;
    btn_OpenPort = button(g, "btn_OpenPort", tr("打开端口"), {40, 24, 75, 41});
    connect(btn_OpenPort, &QPushButton::clicked, this,
            [this] { guarded(&TF_NV_80A::btn_OpenPortClick); });
    // The text is a placeholder. The first poll tick finds that it differs from the port's state,
    // replaces it and fits the label's size to the new text.
    LB_1 = placedLabel(g, "LB_1", QStringLiteral("LB_1"), {16, 80, 32, 16});

    lst1 = placed(new QListWidget(g), "lst1", {16, 104, 121, 105});
    lst1->setCursor(Qt::PointingHandCursor);
    lst1->setToolTip(tr("自动搜索模式：本机可用COM口列表；\n"
                        "配置指定模式：可在程序目录配置文件中通过以下配置指定端口\n"
                        "   [POPSetup]\n"
                        "   Port=com3"));
    lst1->setStyleSheet(QStringLiteral("QListWidget::item { height: 16px; }"));
    // Mouse events over a list reach its viewport, not the list widget itself, so a filter on lst1
    // would miss the double-clicks.
    lst1->viewport()->installEventFilter(this);
    lst1->setAccessibleName(tr("本机可用COM口列表"));

    rg_Port = new RadioGroup(QStringLiteral("rg_Port"), tr("波特率选择"),
                             {QStringLiteral("600"), QStringLiteral("1200"), QStringLiteral("2400"),
                              QStringLiteral("4800"), QStringLiteral("9600"),
                              QStringLiteral("19200"), QStringLiteral("38400")},
                             g);
    rg_Port->setGeometry(16, 216, 113, 169);
    // Items count from 0 in the order given above, so 4 selects 9600, the rate the hint asks for
    // when setting a module. Inserting a rate before it would shift this index.
    rg_Port->setItemIndex(4);
    rg_Port->setToolTip(tr("模块设置时，串口波特率必须9600bps"));
    rg_Port->setCursor(Qt::PointingHandCursor);

    rg_FlowMode =
        new RadioGroup(QStringLiteral("rg_FlowMode"), tr("USB模式"), {tr("模式A"), tr("模式B")}, g);
    rg_FlowMode->setGeometry(16, 392, 113, 65);
    // This is the state before the settings are read; LoadSettings moves it to index 1 when they
    // ask for mode B.
    rg_FlowMode->setItemIndex(0);
    rg_FlowMode->setToolTip(tr("若USB-TTL模块不同造成接收数据不正常可以切换尝试"));
    rg_FlowMode->setCursor(Qt::PointingHandCursor);

    // Fixed size: a wide CJK font would clip the underscore of "ARV_B" unless set on the bottom.
    SM_ModeType = placed(new QLabel(g), "SM_ModeType", {40, 464, 73, 19});
    // The label stays empty until FormShow writes the module type's identifier into it.
    SM_ModeType->setFont(boldFont(19));
    SM_ModeType->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    setTextColour(SM_ModeType, Qt::red);
}

void TF_NV_80A::buildReadGroup()
{
    QWidget* g = grp_Read;
    btn2 = button(g, "btn2", tr("查询设置"), {14, 32, 75, 33});
    btn2->setToolTip(tr("模块详细信息(当前设置值)读取"));
    btn3 = button(g, "btn3", tr("版本读取"), {102, 32, 75, 33});
    btn3->setToolTip(tr("模块固件版本读取"));

    lb_Quest = placedLabel(g, "lb_Quest", QStringLiteral("？"), {192, 32, 30, 29});
    lb_Quest->setFont(boldFont(29));
    setTextColour(lb_Quest, Qt::red);
    lb_Quest->setCursor(Qt::PointingHandCursor);
    lb_Quest->setToolTip(tr("点击查看问题提示"));
    lb_Quest->setAccessibleName(tr("点击查看问题提示"));
    // The mark starts hidden. showTickResult shows or hides it at each tick as the session's
    // engine says, and pollTick moves it sideways while it is not hidden.
    lb_Quest->hide();

    lb_A = readBackLabel(g, "lb_A", tr("模块ID:"), {24, 80, 56, 16});
    lb_B = readBackLabel(g, "lb_B", tr("组网ID:"), {24, 104, 56, 16});
    lb_C = readBackLabel(g, "lb_C", QStringLiteral("RF Power:"), {24, 128, 72, 16});
    lb_D = readBackLabel(g, "lb_D", tr("波特率:"), {24, 152, 56, 16});
    lb_E = readBackLabel(g, "lb_E", tr("RF信道:"), {24, 176, 56, 16});
    // showTickResult rebuilds this text from the hint plus the version, and on a timeout puts back
    // the hint alone, so changing the hint changes the shown caption.
    lb_F = readBackLabel(g, "lb_F", tr("模块版本号："), {24, 208, 96, 16});

    btn6 = button(g, "btn6", tr("恢复出厂设置"), {16, 240, 169, 33});
    // Each handler runs under guarded, so a request that throws ends in the error report and not
    // in Qt's event loop.
    connect(btn2, &QPushButton::clicked, this, [this] { guarded(&TF_NV_80A::btn2Click); });
    connect(btn3, &QPushButton::clicked, this, [this] { guarded(&TF_NV_80A::btn3Click); });
    connect(btn6, &QPushButton::clicked, this, [this] { guarded(&TF_NV_80A::btn6Click); });

    // While these are disabled, Enter skips them, because the navigator passes over controls that
    // cannot take the focus.
    for (QPushButton* request : {btn2, btn3, btn6})
        request->setEnabled(false);
}

void TF_NV_80A::buildDataListGroup()
{
    QWidget* g = grp_MMO;
    placedLabel(g, "lb_7", tr("发出命令:"), {16, 33, 72, 16});
    placedLabel(g, "lb_8", tr("返回消息:"), {16, 65, 72, 16});

    const QString frameHint = tr("双击查看命令字解析说明");
    eCmd_1 = placed(new UpperCaseEdit(QStringLiteral("eCmd_1"), g), "eCmd_1", {96, 25, 473, 24});
    eCmd_2 = placed(new UpperCaseEdit(QStringLiteral("eCmd_2"), g), "eCmd_2", {96, 57, 473, 24});
    eCmd_1->setAccessibleName(tr("发出命令"));
    eCmd_2->setAccessibleName(tr("返回消息"));
    for (UpperCaseEdit* field : {eCmd_1, eCmd_2}) {
        field->setToolTip(frameHint);
        // A line edit holds 32767 characters by default and cuts longer text, also when the
        // program sets it. Raising the limit keeps a long reply whole in eCmd_2.
        field->setMaxLength(std::numeric_limits<int>::max());
    }

    // The ruler starts at the same x as eCmd_1, 96, because its positions are measured from the
    // field's left edge. It ends at 9 + 16 = 25, where the field begins.
    img1 = placed(new QLabel(g), "img1", {96, 9, 425, 16});
    img1->setAccessibleName(tr("命令字节序号1到18"));
    // The picture is drawn once from the field's font and style, so eCmd_1 must exist by now, and
    // a later change of its font would need a new picture.
    img1->setPixmap(frameRuler(*eCmd_1, img1->size()));

    chk_Auto = placed(new QCheckBox(tr("自动"), g), "chk_Auto", {581, 24, 51, 17});
    chk_Auto->setFont(songti(14));
    chk_Auto->setToolTip(tr("启动定时发送每秒重复发一次设置指令"));
    chk_Auto->setCursor(Qt::PointingHandCursor);
    chk_Auto->setEnabled(false);

    btn_Sand = button(g, "btn_Sand", tr("发送"), {640, 16, 49, 33});
    btn_Sand->setToolTip(tr("向模块发送左侧命令字"));
    // Disabling the button stops clicks only: pollTick calls btn_SandClick directly when an
    // automatic send is due.
    btn_Sand->setEnabled(false);
    btn5 = button(g, "btn5", tr("保存"), {640, 56, 49, 33});
    btn5->setToolTip(tr("收发信息保存到文本文件"));
    connect(btn5, &QPushButton::clicked, this, [this] { guarded(&TF_NV_80A::btn5Click); });
    connect(btn_Sand, &QPushButton::clicked, this, [this] { guarded(&TF_NV_80A::btn_SandClick); });
    // The toggled signal also fires when the program changes the box, so the handler runs when
    // cmPort1Lost unticks it. guarded takes handlers without arguments, hence the direct call of
    // guard.
    connect(chk_Auto, &QCheckBox::toggled, this,
            [this](bool checked) { m_errors.guard([this, checked] { chk_AutoClick(checked); }); });

    // The view leaves 8 px free on each side: 705 - 8 - 689 = 8 on the right and 337 - 104 - 225 =
    // 8 below.
    mmo1 = placed(new TrafficView(g), "mmo1", {8, 104, 689, 225});
    mmo1->setAccessibleName(tr("数据列表"));
}
