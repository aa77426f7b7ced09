// The floor for window start-up: a Qt program that does nothing but show
// one empty main window with a title. The converters' start-up is measured
// against this, started the same way on the same display.
//
// With --label the window shows one line of text as well. Drawing any text
// costs a Qt program its font setup, a fixed part of every window with
// words in it; this second floor shows how much of a converter's start-up
// is that.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("minimal"));
    if (QApplication::arguments().contains(QStringLiteral("--label")))
        window.setCentralWidget(new QLabel(QStringLiteral("Plik do konwersji:")));
    window.resize(400, 200);
    window.show();
    return QApplication::exec();
}
