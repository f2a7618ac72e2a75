#include "AboutBox.h"

#include "BlankTitle.h"
#include "MouseEvents.h"
#include "UpdateCheck.h"
#include "appcore/AppCore.h"
#include "appcore/NamedIcons.h"
#include "commands/Settings.h"
#include "platform/Services.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace {

// The notice on two lines, one sentence each.
QString notice() {
    return QString::fromUtf8(AppCore::Copyright).replace(QStringLiteral(". "), QStringLiteral(".\n"));
}

// A control made, named and placed; it keeps that place whatever size the window takes.
template <class Control, class... Arguments>
Control& add(QWidget& window, const char* name, const QRect& frame, Arguments&&... arguments) {
    auto* control = new Control(std::forward<Arguments>(arguments)..., &window);
    control->setObjectName(QLatin1String(name));
    control->setGeometry(frame);
    return *control;
}

// The labels' colours are fixed: set on the label itself, so the application's palette never reaches them.
void setTextColour(QLabel& label, const QColor& colour) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, colour);
    label.setPalette(palette);
}

QLabel& addLabel(QWidget& window, const char* name, const QRect& frame, const QString& text,
                 Qt::Alignment alignment) {
    QLabel& label = add<QLabel>(window, name, frame, text);
    setTextColour(label, Qt::black);
    label.setAlignment(alignment);
    label.setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

// The window is laid out in points, and so are its font sizes: a Qt pixel is a Mac point, while a Qt point
// is 4/3 of a pixel on other systems and would overflow the labels there.
void setSize(QFont& font, int points) {
    font.setPixelSize(points);
}

template <class Change>
void changeFont(QWidget& control, Change change) {
    QFont font = control.font();
    change(font);
    control.setFont(font);
}

template <class Control>
Control* named(const QWidget& window, const char* name) {
    return window.findChild<Control*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

} // namespace

AboutBox::AboutBox() {
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
    // The labels' opening handlers, then the window's; an error ends only the handler it comes from.
    AppCore::running().guarded([this] { Label1_Opening(*Label1()); });
    AppCore::running().guarded([this] { Label_version_Opening(*Label_version()); });
    AppCore::running().guarded([this] { Label_url_Opening(*Label_url()); });
    AppCore::running().guarded([this] { Label4_Opening(*Label4()); });
    AppCore::running().guarded([this] { Event_Opening(); });
}

void AboutBox::Layout() {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    BlankTitle::keep(*this);
    resize(285, 325);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
}

void AboutBox::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        event->ignore(); // a window, not a dialog: only its close button closes it
        return;
    }
    QDialog::keyPressEvent(event);
}

void AboutBox::CreateControls() {
    _CreateControls0();
}

void AboutBox::_CreateControls0() {
    QLabel& canvas = add<QLabel>(*this, "Canvas1", {111, 20, 64, 64});
    if (const NamedIcons::Picture icon = NamedIcons::Orvenil_x32())
        canvas.setPixmap(QPixmap::fromImage(*icon)); // as loaded, in either appearance
    canvas.setScaledContents(true);
    canvas.setFocusPolicy(Qt::NoFocus);

    addLabel(*this, "Label1", {58, 96, 169, 20}, AppCore::ProductName, Qt::AlignCenter);

    addLabel(*this, "Label_version", {107, 124, 73, 20}, QStringLiteral("Version "),
             Qt::AlignLeft | Qt::AlignVCenter);

    QLabel& link = addLabel(*this, "Label_url", {20, 189, 245, 20},
                            QStringLiteral("Cliquez ici pour visiter notre site web"), Qt::AlignCenter);
    MouseEvents& linkMouse = MouseEvents::of(link);
    linkMouse.down = [this, &link](std::int64_t x, std::int64_t y) {
        return Label_url_MouseDown(link, x, y);
    };
    linkMouse.enter = [this, &link] { Label_url_MouseEnter(link); };
    linkMouse.exit = [this, &link] { Label_url_MouseExit(link); };

    addLabel(*this, "Label4", {20, 228, 240, 41}, notice(), Qt::AlignCenter).setWordWrap(true);

    auto& launch = add<QCheckBox>(*this, "Cb_LaunchWithSession", {58, 289, 162, 20},
                                  QStringLiteral("Ouvrir avec la session"));
    connect(&launch, &QCheckBox::toggled, this, [this, &launch] {
        AppCore::running().guarded([&] { Cb_LaunchWithSession_ValueChanged(launch); });
    });
    MouseEvents& launchMouse = MouseEvents::of(launch);
    launchMouse.down = [this, &launch](std::int64_t x, std::int64_t y) {
        return Cb_LaunchWithSession_MouseDown(launch, x, y);
    };
    launchMouse.up = [this, &launch](std::int64_t x, std::int64_t y) {
        Cb_LaunchWithSession_MouseUp(launch, x, y);
    };

    auto& separator = add<QFrame>(*this, "Separator1", {20, 264, 240, 20});
    separator.setFrameShape(QFrame::HLine);
    separator.setFrameShadow(QFrame::Plain); // one thin line, drawn in the mid tone of either appearance
    separator.setForegroundRole(QPalette::Mid);

    auto& update =
        add<QPushButton>(*this, "Btn_Version", {58, 156, 162, 20}, QStringLiteral("Mises à jour..."));
    update.setAutoDefault(false); // neither the default button nor the cancel button
    update.setDefault(false);
    connect(&update, &QPushButton::clicked, this,
            [this, &update] { AppCore::running().guarded([&] { Btn_Version_Pressed(update); }); });
}

void AboutBox::Event_Opening() {
    winId(); // the native window exists from here on, so the activation below waits for it to be shown
    QRect frame = frameGeometry();
    frame.moveCenter(screen()->availableGeometry().center());
    move(frame.topLeft());
    raise();
    activateWindow();
    Cb_LaunchWithSession()->setChecked(launchAtLogin.opening()); // ignored by the box's handler: not a click
}

QLabel* AboutBox::Canvas1() const {
    return named<QLabel>(*this, "Canvas1");
}

QLabel* AboutBox::Label1() const {
    return named<QLabel>(*this, "Label1");
}

QLabel* AboutBox::Label_version() const {
    return named<QLabel>(*this, "Label_version");
}

QLabel* AboutBox::Label_url() const {
    return named<QLabel>(*this, "Label_url");
}

QLabel* AboutBox::Label4() const {
    return named<QLabel>(*this, "Label4");
}

QCheckBox* AboutBox::Cb_LaunchWithSession() const {
    return named<QCheckBox>(*this, "Cb_LaunchWithSession");
}

QFrame* AboutBox::Separator1() const {
    return named<QFrame>(*this, "Separator1");
}

QPushButton* AboutBox::Btn_Version() const {
    return named<QPushButton>(*this, "Btn_Version");
}

void AboutBox::Label1_Opening(QLabel& label) {
    changeFont(label, [](QFont& font) { font.setBold(true); });
}

void AboutBox::Label_version_Opening(QLabel& label) {
    changeFont(label, [](QFont& font) { setSize(font, 11); });
    label.setText(QStringLiteral("Version ") + QString::fromUtf8(AppCore::Version));
}

void AboutBox::Label_url_Opening(QLabel& label) {
    changeFont(label, [](QFont& font) {
        setSize(font, 11);
        font.setUnderline(true);
    });
    setTextColour(label, QColor(0x00, 0x00, 0xFF));
}

bool AboutBox::Label_url_MouseDown(QLabel&, std::int64_t, std::int64_t) {
    platform::services().workspace().openURL(
        Settings::HomePageURL()); // whether a browser took it is not looked at
    return false;
}

void AboutBox::Label_url_MouseEnter(QLabel& label) {
    label.setCursor(Qt::PointingHandCursor);
}

void AboutBox::Label_url_MouseExit(QLabel& label) {
    label.setCursor(Qt::ArrowCursor);
}

void AboutBox::Label4_Opening(QLabel& label) {
    changeFont(label, [](QFont& font) { setSize(font, 10); });
}

void AboutBox::Cb_LaunchWithSession_ValueChanged(QCheckBox& control) {
    launchAtLogin.valueChanged(control.isChecked());
}

bool AboutBox::Cb_LaunchWithSession_MouseDown(QCheckBox&, std::int64_t, std::int64_t) {
    return launchAtLogin.mouseDown();
}

void AboutBox::Cb_LaunchWithSession_MouseUp(QCheckBox&, std::int64_t, std::int64_t) {
    launchAtLogin.mouseUp();
}

void AboutBox::Btn_Version_Pressed(QPushButton&) {
    UpdateCheck::check(AppCore::MajorVersion, AppCore::MinorVersion, AppCore::BugVersion);
}

bool AboutBox::IsNewerVersion(const std::string& published, const std::string& local) {
    return UpdateCheck::IsNewerVersion(published, local);
}

class AboutBox& AboutBox() {
    static QPointer<class AboutBox> open; // weak: the window alone decides how long it lives
    if (!open)
        open = new class AboutBox;
    return *open;
}
