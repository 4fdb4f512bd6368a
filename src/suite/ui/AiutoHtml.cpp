/*
 * Finds the help page for a request and hands its address to a replaceable opener. A help key
 * passes through TastiAiutoHtml, which gets the file from FileAiutoHtml and chooses contents,
 * index or topic; a missing index or topic page falls back to the contents. The setting lives in
 * the program's state and the opener among its services, so both are shared by all callers.
 */
#include "suite/ui/AiutoHtml.h"
#include "suite/core/Servizi.h"

#include "suite/core/StatoProgramma.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QWidget>

namespace AiutoHtml {

namespace {

bool html(const QString &f) { return f.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive) || f.endsWith(QStringLiteral(".htm"), Qt::CaseInsensitive); }

// The folder of the pages.
QString cartella(const QString &file) { return QFileInfo(file).isDir() ? file : QFileInfo(file).absolutePath(); }

// "<name>.html" or "<name>.htm" in the folder, when one exists.
QString pagina(const QString &file, const QString &nome)
{
    // When both extensions exist, ".html" wins.
    for (const char *est : {".html", ".htm"}) {
        const QString p = QDir(cartella(file)).filePath(nome + QString::fromLatin1(est));
        if (QFileInfo::exists(p))
            return p;
    }
    return QString();
}

QString sommario(const QString &file)
{
    if (QFileInfo(file).isDir()) {
        const QString p = pagina(file, QStringLiteral("index"));
        // A folder with no index page still yields the path of "index.html", so the opener is
        // called with a page that does not exist.
        return p.isEmpty() ? QDir(file).filePath(QStringLiteral("index.html")) : p;
    }
    return file;
}

void apri(const QString &p)
{
    // An empty opener turns the request into no action. The path is made absolute so that a
    // relative setting gives a complete file URL.
    if (apritore())
        apritore()(QUrl::fromLocalFile(QFileInfo(p).absoluteFilePath()));
}

int contestoDi(const QWidget *w)
{
    if (!w)
        return 0;
    // The topics are answered by the top-level window, not by the control, so the cast is made on
    // window(). A window without the interface counts as 0.
    const auto *contesti = dynamic_cast<const ContestiAiuto *>(w->window());
    return contesti ? contesti->HelpContextID(w) : 0;
}

}  // namespace

QString &fileAiuto() { return stato().fileAiuto; }

QString FileAiutoHtml()
{
    const QString f = fileAiuto().trimmed();
    if (f.isEmpty())
        return QString();
    // An HTML name is returned without checking that the file exists; the existence test below is
    // for other extensions.
    if (QFileInfo(f).isDir() || html(f))
        return f;
    const QFileInfo i(f);
    // Cuts the last extension and its dot: "guida.chm" has 9 characters, less 3 and 1 leaves
    // "guida".
    const QString base = i.suffix().isEmpty() ? f : f.left(f.size() - i.suffix().size() - 1);
    for (const char *est : {".html", ".htm"})
        if (QFileInfo::exists(base + QString::fromLatin1(est)))
            return base + QString::fromLatin1(est);
    return QString();
}

int ContestoContenitore(QWidget *controllo)
{
    // Starts from the parent, leaving out the control itself, and stops once the enclosing window
    // has been asked.
    for (QWidget *c = controllo ? controllo->parentWidget() : nullptr; c; c = c->parentWidget()) {
        const int id = contestoDi(c);
        if (id > 0)
            return id;
        if (c->isWindow())
            break;
    }
    return 0;
}

int ContestoAiuto(QWidget *finestra)
{
    QWidget *attivo = QApplication::focusWidget();
    // If the application's focus lies in another window or nowhere, the focus widget that this
    // window remembers is used.
    if (finestra && (!attivo || attivo->window() != finestra->window()))
        attivo = finestra->focusWidget();
    if (attivo) {
        const int id = contestoDi(attivo);
        if (id > 0)
            return id;
        const int contenitore = ContestoContenitore(attivo);
        if (contenitore > 0)
            return contenitore;
    }
    return contestoDi(finestra ? finestra->window() : nullptr);
}

void AiutoSommario(QWidget *, const QString &file) { apri(sommario(file)); }

void AiutoIndice(QWidget *, const QString &file)
{
    const QString p = pagina(file, QStringLiteral("indice"));
    apri(p.isEmpty() ? sommario(file) : p);
}

void AiutoContesto(QWidget *, const QString &file, int contesto)
{
    const QString p = contesto > 0 ? pagina(file, QString::number(contesto)) : QString();
    apri(p.isEmpty() ? sommario(file) : p);
}

bool TastiAiutoHtml(int &tasto, Qt::KeyboardModifiers modificatori, QWidget *finestra, int contesto)
{
    if (tasto != Qt::Key_F1)
        return false;
    const QString file = FileAiutoHtml();
    if (file.isEmpty())
        return false;
    // Other flags, such as the keypad's, are dropped before the exact comparisons. Ctrl+Shift+F1
    // equals neither single modifier and so opens the topic.
    const Qt::KeyboardModifiers m = modificatori & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (m == Qt::ControlModifier)
        AiutoSommario(finestra, file);
    else if (m == Qt::AltModifier)
        AiutoIndice(finestra, file);
    else
        AiutoContesto(finestra, file, contesto >= 0 ? contesto : ContestoAiuto(finestra));
    // Cleared once a help file has been found; on the earlier returns the caller keeps its key.
    tasto = 0;
    return true;
}

bool TastiAiutoHtml(const QKeyEvent *e, QWidget *finestra)
{
    // The key is zeroed in this local copy, so the caller learns of its use from the return value.
    int tasto = e->key();
    return TastiAiutoHtml(tasto, e->modifiers(), finestra, -1);
}

namespace {
struct ServizioApritore {
    using Tipo = std::function<void(const QUrl &)>;
    static Tipo predefinito() { return [](const QUrl &u) { QDesktopServices::openUrl(u); }; }
};
}  // namespace

// Returns a reference, so assigning to it changes the opener for later requests.
std::function<void(const QUrl &)> &apritore() { return servizi().di<ServizioApritore>(); }

}  // namespace AiutoHtml
