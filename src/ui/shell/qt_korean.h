#pragma once
// Qt's own texts in Korean: the buttons of message boxes (예, 아니요, 확인, 취소), the file dialogs and
// the context menu of an entry (실행 취소, 잘라내기, 복사, 붙여넣기 ...). Qt ships them as the
// translation files qtbase_ko.qm (and qt_ko.qm); Debian installs them with qt6-translations-l10n,
// and the Windows package carries them in a "translations" folder beside the program.

class QCoreApplication;

namespace semir::ui {

// Loads Qt's Korean translation into `application` and makes Korean the default locale, so that Qt
// writes dates and numbers of its own widgets (the calendar) the Korean way. Returns false when no
// translation file is found; the program then runs with Qt's English texts.
bool install_qt_korean(QCoreApplication& application);

}  // namespace semir::ui
