#include "suite/core/LibreriaPigra.h"

QFunctionPointer Risolutore::indirizzo(const char *simbolo)
{
    const QFunctionPointer f = m_libreria.resolve(simbolo);
    if (!f && m_mancante.isEmpty())
        m_mancante = QString::fromLatin1(simbolo);
    return f;
}

QString apriLibreria(const char *nome, const char *versione, const std::function<void(Risolutore &)> &risolvi)
{
    const QString libreria = QStringLiteral("lib") + QString::fromLatin1(nome);
    // The library is never unloaded: the tables keep pointers into it for the rest of the run.
    QLibrary lib(QString::fromLatin1(nome), QString::fromLatin1(versione));
    if (!lib.load())
        return QStringLiteral("libreria %1 non trovata").arg(libreria);
    Risolutore r(lib);
    risolvi(r);
    if (!r.mancante().isEmpty())
        return QStringLiteral("libreria %1 senza la funzione %2").arg(libreria, r.mancante());
    return {};
}
