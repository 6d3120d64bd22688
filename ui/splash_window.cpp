#include "ui/splash_window.h"

#include "ui/appearance.h"
#include "ui/desktop_services.h"
#include "ui/fonts.h"
#include "ui/main_window.h"
#include "ui/placement.h"
#include "ui/unpacked_picture.h"
#include "ui_splash_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPainter>

namespace tindlewick::ui {

QString splashText() {
    return QStringLiteral("Tindlewick writes a subscribe pop-up that wins you \r\n"
                          "more subscribers for your ezine, newsletter, or \r\n"
                          "mailing list: fill in the form, preview the box, \r\n"
                          "then paste the code into your HTML files. \r\n");
}

SplashWindow::SplashWindow(UrlOpener& opener, QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::SplashWindow>()), m_opener(opener) {
    // Before the children are made, so that they are made with it and lay their text out once. No
    // style sheet: none of the program's rules is for this window, and parsing it costs the start.
    setFont(withoutFallbackFamilies(sansSerifFont(true)));
    m_ui->setupUi(this);
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setFixedSize(500, 287);
    setWindowIcon(programIcon());
    m_banner = QPixmap::fromImage(sharpUnpackedPicture(QStringLiteral(":/images/banner.pixels"), *this));
    m_ui->Text1->setPlainText(splashText());
    colourButtons();

    connect(m_ui->Command1, &QPushButton::clicked, this, &SplashWindow::openProductPage);
    connect(m_ui->Command2, &QPushButton::clicked, this, &SplashWindow::runProgram);

    m_ui->Text1->setFocus();
    centreOnScreen(*this);
}

void SplashWindow::colourButtons() {
    for (QPushButton* button : {m_ui->Command1, m_ui->Command2}) {
        QPalette palette = button->palette();
        palette.setColor(QPalette::Button, QColor(0xC7, 0xCC, 0xF1));
        button->setPalette(palette);
    }
}

SplashWindow::~SplashWindow() = default;

void SplashWindow::paintEvent(QPaintEvent*) {
    // Unscaled from the top left; the picture is three rows taller than the window.
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_banner);
}

void SplashWindow::openProductPage() {
    // Whether a browser started is not looked at; the window stays as it is.
    m_opener.open(QUrl(QString::fromLatin1(kProductPageUrl)));
}

void SplashWindow::runProgram() {
    auto* main = new MainWindow(m_opener);
    main->setAttribute(Qt::WA_DeleteOnClose);
    main->show();
    m_ranProgram = true;
    close();
}

void SplashWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    // Closed without "Run Program" (Alt+F4): nothing else is left to run.
    if (!m_ranProgram)
        QCoreApplication::quit();
}

} // namespace tindlewick::ui
