// The start-up window: a borderless banner with a short description, the product page and
// "Run Program".
#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class SplashWindow;
}

namespace tindlewick::ui {

class UrlOpener;

// The maker's product catalogue page.
inline constexpr const char* kProductPageUrl = "https://www.example.com/software.html";

// The start-up text: four lines, each ending with a blank and CR+LF.
QString splashText();

class SplashWindow : public QWidget {
    Q_OBJECT
  public:
    explicit SplashWindow(UrlOpener& opener, QWidget* parent = nullptr);
    ~SplashWindow() override;

  private:
    std::unique_ptr<Ui::SplashWindow> m_ui;
    UrlOpener& m_opener;
    QPixmap m_banner;
    bool m_ranProgram = false;

    void colourButtons();
    void openProductPage();
    void runProgram();

  protected:
    // The banner, drawn unscaled from the top left; closing without "Run Program" ends the program.
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

} // namespace tindlewick::ui
