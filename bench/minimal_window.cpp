// The floor for window start-up: a Qt program that does nothing but show
// one empty main window with a title. The converters' start-up is measured
// against this, started the same way on the same display.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("minimal"));
    window.resize(400, 200);
    window.show();
    return application.exec();
}
