#pragma once

#include <QString>

namespace hostdb {

// Stand-ins for the packages the framework's dialogs call by name:
//   KORDA.PKG_ERRO.MENSAGEM_ERRO(texto)    the user's text of an error: the
//                                          user's part of an "ORA-20nnn: text"
//                                          message, any other message as it stands
//   KORDA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA
//   KORDA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA
//                                          no work of their own here: the embedded
//                                          posting writes its inconsistencies
//                                          straight into INCONSISTENCIA_CONTABILIZACAO
// Registering twice is harmless.
void registerScreenStandIns();

// What MENSAGEM_ERRO answers for a message.
QString errorUserText(const QString& message);

} // namespace hostdb
