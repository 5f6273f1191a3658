#pragma once

#include <QString>

#include <functional>

class EdocManagerCore;

// The export of the selected documents' XML into a folder the user picks:
// the buttons off, the folder asked, the log cleared, `exporta` run with the
// folder and the folder named in green; nothing without a folder; a failure
// goes to the log in red.
void exportarXmlNaPastaEscolhida(EdocManagerCore& nucleo, const std::function<void(const QString&)>& exporta);
