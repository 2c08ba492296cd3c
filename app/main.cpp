#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    app.setApplicationName("Sortilan");
    QMainWindow window;
    window.setWindowTitle("Sortilan");
    window.resize(800, 600);
    window.show();
    return app.exec();
}
