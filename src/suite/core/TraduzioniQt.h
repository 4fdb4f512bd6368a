#pragma once
// Qt's own windows in Italian: the font, file and printer dialogs and the standard buttons that
// the toolkit draws itself (Annulla, Chiudi, …) read the toolkit's Italian translation, which the
// system keeps with Qt (the Debian package qt6-translations-l10n). Both programs load it as they
// start, before they show any window.
namespace TraduzioniQt {

// Loads Qt's Italian translation into the running application, once; a second call does nothing.
// False when the system has no such translation: Qt's windows then keep their English texts.
bool installa();

}  // namespace TraduzioniQt
