#pragma once
// Online help: an HTML help file (or a folder of pages) opened in the system browser.
//
// The help setting (the switch H of the launch, fileAiuto()) names an HTML file ("guida.html")
// or a folder. A setting with another extension (the suite's ".chm") stands for the HTML file of
// the same name, when it exists; nothing else is used. Pages:
//  - contents: the file itself, or "index.html" of the folder;
//  - index: "indice.html" beside it, when present, else the contents;
//  - a topic: "<context id>.html" (or ".htm") beside it, when present, else the contents.
// The topic shown belongs to the first context id above 0 found on the focused control, then on
// its containers outward, then on the window: what the window answers for each (ContestiAiuto);
// a window that gives none has no topics.
//
// Keys: F1 the topic; Ctrl+F1 the contents; Alt+F1 the index (Shift+F1 and the other states are
// the topic). Without a help file nothing happens and the key stays with the window.
#include <QString>
#include <QUrl>
#include <functional>

class QKeyEvent;
class QWidget;

namespace AiutoHtml {

// A window whose controls (and itself) have help topics: the context id of `w` (one of its
// controls or containers, or the window), 0 for none.
class ContestiAiuto {
public:
    virtual ~ContestiAiuto() = default;
    virtual int HelpContextID(const QWidget *w) const = 0;
};

// The help setting of the run (in the program's state).
QString &fileAiuto();
// The help file to use, or "" when there is none.
QString FileAiutoHtml();

// The context id of the window's focused control (else of its containers, else of the window).
int ContestoAiuto(QWidget *finestra);
// The first context id above 0 up the containers of a control; 0 when none.
int ContestoContenitore(QWidget *controllo);

void AiutoSommario(QWidget *finestra, const QString &file);
void AiutoContesto(QWidget *finestra, const QString &file, int contesto);
void AiutoIndice(QWidget *finestra, const QString &file);

// The help keys (Qt key and modifiers). True when the key was used; `tasto` then becomes 0.
// `contesto` below 0: from ContestoAiuto.
bool TastiAiutoHtml(int &tasto, Qt::KeyboardModifiers modificatori, QWidget *finestra, int contesto = -1);
bool TastiAiutoHtml(const QKeyEvent *e, QWidget *finestra);

// How a page is opened (the system browser by default); tests replace it.
std::function<void(const QUrl &)> &apritore();

}  // namespace AiutoHtml
