#include <QApplication>
#include <QMessageBox>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMessageBox::critical(nullptr, QStringLiteral("Fatture"),
                          QStringLiteral("Il menu principale non è in esecuzione\r\n"
                                         "Questo programma non può essere eseguito autonomamente"));
    return 1;
}
