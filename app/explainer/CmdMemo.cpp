/*
 * A fixed-size dialog that explains an 18-byte command frame, one row per byte. The constructor
 * builds the rows, the painted connector, the descriptions and the result labels once, from pixel
 * tables. setFrameText() stores the frame, and showing the dialog runs FormShow(), which asks the
 * context for the module type, has explainFrame() work out the texts and spreads them over the
 * widgets. The tables and widget lists share one order, so a change to one must be carried through
 * to the others.
 */
#include "app/explainer/CmdMemo.h"

#include "app/AppFont.h"
#include "app/Placement.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>

namespace {

// Indexed by byte number minus 1, as is kFieldTops. The numbers sit 4 or 5 pixels below their
// field's top, which centres their 13 pixels on its 21.
constexpr std::array<int, 18> kNumberTops{82,  106, 130, 155, 179, 203, 227, 252, 276,
                                          300, 324, 349, 373, 397, 421, 446, 470, 494};
constexpr std::array<int, 18> kFieldTops{77,  101, 126, 150, 174, 198, 223, 247, 271,
                                         296, 320, 344, 369, 393, 417, 441, 466, 490};
// Starts level with the first byte field, at 77, and at the fields' right edge, since they begin
// at 40 and are 57 wide. connectorPicture() subtracts this top to get positions within the
// picture.
constexpr QRect kConnector(96, 77, 33, 431);
constexpr int kFieldHeight = 21;

const QColor kRed(237, 28, 36);
const QColor kGreen(34, 177, 76);
const QColor kGrey(127, 127, 127);
const QColor kYellow(255, 242, 0);
const QColor kGround(240, 240, 240);

struct Description {
    // Becomes the label's object name, by which buildDescriptions() later looks up two of them.
    const char* name;
    int top;
    const char* text; // for TF_CMD_Memo::tr()
    enum { Plain, Bold, Grey } look;
};

// Trailing blanks are part of the design's texts.
const Description kDescriptions[] = {
    {"LC_1", 82, QT_TRANSLATE_NOOP("TF_CMD_Memo", "0xaa （命令字节）【标志位】"),
     Description::Plain},
    {"LC_2", 106, QT_TRANSLATE_NOOP("TF_CMD_Memo", "0x5A /5E（命令字节）【5A代表断电也保存】"),
     Description::Plain},
    {"LC_3", 138, QT_TRANSLATE_NOOP("TF_CMD_Memo", "Self ID 2Byte( 模块 ID)"), Description::Bold},
    {"LC_5", 187, QT_TRANSLATE_NOOP("TF_CMD_Memo", "Net ID 2Byte(组网 ID)"), Description::Bold},
    {"LC_7", 224, QT_TRANSLATE_NOOP("TF_CMD_Memo", "Nc(保留)必须是 0x00  "), Description::Grey},
    {"LC_8", 252, "RF Power 1Byte(0~14) ", Description::Bold},
    {"LC_9", 276, QT_TRANSLATE_NOOP("TF_CMD_Memo", "Nc(保留)必须是 0x00  "), Description::Grey},
    {"LC_10", 300, QT_TRANSLATE_NOOP("TF_CMD_Memo", "Baud 1Byte(0~6)波特率"), Description::Bold},
    {"LC_11", 324, QT_TRANSLATE_NOOP("TF_CMD_Memo", "Nc(保留)必须是 0x00  "), Description::Grey},
    {"LC_12", 349, QT_TRANSLATE_NOOP("TF_CMD_Memo", "RF 信道 1Byte(0~127) "), Description::Bold},
    {"LC_13", 376, QT_TRANSLATE_NOOP("TF_CMD_Memo", "Nc(保留)必须是 0x00 "), Description::Grey},
    {"LC_14", 408, QT_TRANSLATE_NOOP("TF_CMD_Memo", "用户自定义数据 "), Description::Plain},
    {"LC_16", 444, QT_TRANSLATE_NOOP("TF_CMD_Memo", "Lenght 1Byte(0x12) 【命令字标准长度18位】"),
     Description::Grey},
    {"LC_17", 470, QT_TRANSLATE_NOOP("TF_CMD_Memo", "Nc(保留)必须是 0x00  "), Description::Grey},
    {"LC_18", 494,
     QT_TRANSLATE_NOOP("TF_CMD_Memo", "CheckSum 1Byte(以上所有字节相加)保留低 8 位【通讯校验位】"),
     Description::Plain},
};

// Result labels: SM_0 beside the command's description, the others beside their bytes.
const QPoint kResultPlaces[] = {{413, 101}, {318, 138}, {317, 187}, {317, 252},
                                {317, 300}, {317, 349}, {317, 408}};

} // namespace

// Draws a stroke from each byte field towards its description. Between them the calls below cover
// bytes 1 to 18 once each; the pairs 3-4, 5-6 and 14-15 are joined because each holds one two-byte
// item.
QPixmap connectorPicture()
{
    QPixmap picture(kConnector.size());
    // A new pixmap's content is undefined until it is filled.
    picture.fill(kGround);
    QPainter painter(&picture);
    const auto strokeAt = [&](int byte, const QColor& color) {
        // The middle of the byte's field, in the picture's own coordinates. For byte 3 that is 126
        // - 77 + 10 = 59, so the stroke covers rows 58 to 60.
        const int middle = kFieldTops[byte - 1] - kConnector.top() + kFieldHeight / 2;
        painter.fillRect(0, middle - 1, kConnector.width(), 3, color);
        return middle;
    };
    const auto bracket = [&](int first) {
        const int top = strokeAt(first, kGreen);
        const int bottom = strokeAt(first + 1, kGreen);
        // Reaches from the upper stroke's first row to the lower one's last. For bytes 3 and 4 the
        // middles are 59 and 83, so it starts at 58 and is 27 high, ending at row 84.
        painter.fillRect(kConnector.width() - 3, top - 1, 3, bottom - top + 3, kGreen);
    };
    strokeAt(1, kRed);
    for (int byte : {2, 8, 10, 12})
        strokeAt(byte, kGreen);
    for (int first : {3, 5, 14})
        bracket(first);
    for (int byte : {7, 9, 11, 13, 16, 17})
        strokeAt(byte, kGrey);
    strokeAt(18, kYellow);
    return picture;
}

TF_CMD_Memo::TF_CMD_Memo(Context context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("TF_CMD_Memo"));
    setWindowTitle(tr("命令字解析"));
    setFont(songti(13));
    setFixedSize(541, 547);
    setModal(true);

    auto* typeCaption = placed(new QLabel(tr("当前模块类型："), this), "SM_7", {32, 16, 112, 16});
    typeCaption->setFont(songti(16));
    SM_ModeType = placed(new QLabel(this), "SM_ModeType", {147, 15, 241, 19});
    QFont typeFont = songti(19);
    typeFont.setBold(true);
    SM_ModeType->setFont(typeFont);
    SM_ModeType->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    setTextColour(SM_ModeType, Qt::red);
    edt_CMD = placed(new QLineEdit(this), "edt_CMD", {24, 45, 473, 21});
    edt_CMD->setEnabled(false);

    buildByteRows();
    auto* connector = placed(new QLabel(this), "img1", kConnector);
    connector->setPixmap(connectorPicture());
    buildDescriptions();
    buildResults();
}

void TF_CMD_Memo::buildByteRows()
{
    for (int n = 1; n <= 18; ++n) {
        const QByteArray number = QByteArray::number(n);
        auto* label = new QLabel(QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')), this);
        placed(label, QByteArray("LB_" + number).constData(), {16, kNumberTops[n - 1], 14, 13});
        auto* field = new QLineEdit(this);
        placed(field, QByteArray("eCmd_" + number).constData(),
               {40, kFieldTops[n - 1], 57, kFieldHeight});
        field->setEnabled(false);
        // Appended in byte order, so byte n is at index n - 1, which FormShow() relies on.
        m_byteFields.append(field);
    }
}

void TF_CMD_Memo::buildDescriptions()
{
    for (const Description& description : kDescriptions) {
        const QString text = tr(description.text);
        QLabel* label =
            placedLabel(this, description.name, text, QRect(QPoint(136, description.top), QSize()));
        label->setToolTip(text);
        if (description.look == Description::Bold) {
            QFont bold = label->font();
            bold.setBold(true);
            label->setFont(bold);
            // Bold letters run wider, so the size found for the normal font would cut the text
            // off.
            label->adjustSize();
        } else if (description.look == Description::Grey) {
            setTextColour(label, Qt::gray);
        }
    }
    // These two captions depend on the frame or module, so FormShow() rewrites them. They are
    // found by name, and renaming them in the table would break the lookup.
    LC_8 = findChild<QLabel*>(QStringLiteral("LC_8"));
    LC_10 = findChild<QLabel*>(QStringLiteral("LC_10"));
}

void TF_CMD_Memo::buildResults()
{
    for (int i = 0; i < 7; ++i) {
        const QByteArray name = QByteArray("SM_" + QByteArray::number(i));
        // The name serves as text just until FormShow() puts in the result.
        QLabel* result = placedLabel(this, name.constData(), QString::fromLatin1(name),
                                     QRect(kResultPlaces[i], QSize()));
        result->setFont(songti(16));
        setTextColour(result, Qt::blue);
        m_results.append(result);
    }
}

// Only stores the text; the explanation is made when the dialog is shown, so call this first.
void TF_CMD_Memo::setFrameText(const QString& text)
{
    edt_CMD->setText(text);
}

void TF_CMD_Memo::showEvent(QShowEvent* event)
{
    // Filled before the base class handles the event, and again at each show, so a new frame or
    // module type is picked up.
    FormShow();
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TF_CMD_Memo::FormShow()
{
    const ModuleType type = m_context();
    const FrameExplanation shown = explainFrame(edt_CMD->text(), type);
    setWindowTitle(shown.caption);
    SM_ModeType->setText(type.identifier());
    LC_8->setText(shown.powerCaption);
    // The label keeps its old size when its text changes, so a longer caption would be cut off
    // without this.
    LC_8->adjustSize();
    LC_10->setText(shown.baudCaption);
    LC_10->adjustSize();
    for (int n = 0; n < 18; ++n)
        m_byteFields.at(n)->setText(shown.bytes[n]);
    for (int i = 0; i < 7; ++i) {
        m_results.at(i)->setText(shown.results[i]);
        m_results.at(i)->adjustSize();
    }
}

void TF_CMD_Memo::keyPressEvent(QKeyEvent* event)
{
    // Enter moves to the next widget instead of reaching QDialog, which would press a default
    // button. Other keys keep their usual effect, such as Escape closing the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}
