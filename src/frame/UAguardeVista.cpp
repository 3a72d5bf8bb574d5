/*
 * A frameless 400x100 wait window with a stretched picture behind a caption, a message line and a
 * progress bar. FormShow centres it when it is top-level, sets the wait cursor and pumps the
 * message loop so it paints before blocking work. Hiding or destroying it restores the default
 * cursor, and the destructor clears frmAguardeVista when that pointer refers to this window.
 */
#include "frame/UAguardeVista.h"

#include "platform/os/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WaitIndicators.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

TfrmAguardeVista *frmAguardeVista = nullptr;

TfrmAguardeVista::TfrmAguardeVista(QWidget *owner)
    : TForm(QStringLiteral("TfrmAguardeVista"), owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmAguardeVista"));
    MarkWaitWindow(this);
    setWindowTitle(QStringLiteral("Aguarde..."));
    setFixedSize(400, 100);
    setAutoFillBackground(true);
    QPalette moneyGreen = palette();
    moneyGreen.setColor(QPalette::Window, QColor(192, 220, 192));
    setPalette(moneyGreen);

    // Stretched picture behind the texts.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    // Image1 is placed by hand over the whole window, outside the layout. It is lowered once the
    // others exist, so it stays behind them.
    Image1->setGeometry(0, 0, 400, 100);

    Img = new QLabel(this);
    Img->setObjectName(QStringLiteral("Img"));
    Img->setAlignment(Qt::AlignCenter);
    Img->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));

    lblCaption = new QLabel(QStringLiteral("Aguarde..."), this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setAlignment(Qt::AlignCenter);
    lblCaption->setAttribute(Qt::WA_TranslucentBackground);
    QFont captionFont = lblCaption->font();
    captionFont.setBold(true);
    captionFont.setPointSize(captionFont.pointSize() + 4);
    lblCaption->setFont(captionFont);

    Lmens1 = new QLabel(QStringLiteral("..."), this);
    Lmens1->setObjectName(QStringLiteral("Lmens1"));
    Lmens1->setAlignment(Qt::AlignCenter);
    Lmens1->setAttribute(Qt::WA_TranslucentBackground);

    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setTextVisible(false);
    Progress->setFixedHeight(12);
    Progress->hide();

    auto *layout = new QVBoxLayout(this);
    // The progress bar spans the bottom edge.
    layout->setContentsMargins(0, 6, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(Img);
    layout->addWidget(lblCaption);
    layout->addWidget(Lmens1);
    layout->addStretch();
    layout->addWidget(Progress);
    Image1->lower();
}

TfrmAguardeVista::~TfrmAguardeVista()
{
    Screen.setCursor(crDefault);
    if (frmAguardeVista == this)
        frmAguardeVista = nullptr;
}

void TfrmAguardeVista::FormShow()
{
    // Only a window with no parent, or one that is a window of its own, is centred on the primary
    // screen. A window embedded in a parent keeps its place.
    if (!parentWidget() || isWindow()) {
        if (QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    Screen.setCursor(crSQLWait);
    // With Tag 99, the progress bar shows only when its maximum exceeds 1, and the caption is
    // reset. With any other Tag, the bar is hidden.
    if (Tag == 99) {
        Progress->setVisible(Progress->maximum() > 1);
        lblCaption->setText(QStringLiteral("Aguarde..."));
    } else {
        Progress->hide();
    }
    // Paint now: the work that follows keeps the message loop busy.
    Application.ProcessMessages();
}

void TfrmAguardeVista::setVisible(bool visible)
{
    TForm::setVisible(visible);
    // The show step runs before the window is on the screen; the window
    // paints once the screen has it.
    if (visible)
        Application.ProcessMessages();
}

void TfrmAguardeVista::hideEvent(QHideEvent *event)
{
    TForm::hideEvent(event);
    // The wait cursor set by FormShow is reset on every hide, not only when the window is
    // destroyed.
    Screen.setCursor(crDefault);
}

void TfrmAguardeVista::closeEvent(QCloseEvent *event)
{
    TForm::closeEvent(event);
    // Inside an MDI sub-window, a close schedules the form's deletion for after the event returns.
    if (qobject_cast<QMdiSubWindow *>(parentWidget()))
        deleteLater();
}

void TfrmAguardeVista::keyPressEvent(QKeyEvent *event)
{
    // Every key is accepted and none is passed to the base handler, so key presses have no effect
    // on this window.
    event->accept();
}
