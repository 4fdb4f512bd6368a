// finestra_vuota: the yardstick of the start-up measurement. A bare Qt Widgets window started
// like "fatture" (by the menu, with the same switches, which it ignores): it shows an empty
// window and, once the window has been painted, writes the same line "fatture" writes when
// FATTURE_TEMPI_AVVIO is set, then ends.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

class Finestra : public QWidget {
public:
    explicit Finestra(const QElapsedTimer &orologio) : m_orologio(orologio) { resize(800, 600); }

protected:
    bool event(QEvent *e) override
    {
        const bool r = QWidget::event(e);
        if (e->type() == QEvent::Paint && !m_dipinta) {
            m_dipinta = true;
            std::fprintf(stderr, "avvio: dipinta %.1f ms\n", m_orologio.nsecsElapsed() / 1e6);
            std::fflush(stderr);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return r;
    }

private:
    const QElapsedTimer &m_orologio;
    bool m_dipinta = false;
};

}  // namespace

int main(int argc, char **argv)
{
    QElapsedTimer orologio;
    orologio.start();
    QApplication app(argc, argv);
    Finestra f(orologio);
    f.setWindowTitle(QStringLiteral("Finestra vuota"));
    f.show();
    return app.exec();
}
