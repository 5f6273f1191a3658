#pragma once

#include "module/edoc_manager/core/U_eDoc_Modos.h"
#include "platform/edoc/Component.h"

#include <QString>
#include <QStringList>

#include <optional>

// The emission modes of the in-process components and their service status:
// which contingency service a state uses, the mode box's entries per kind,
// the emission form of the chosen entry, and the status queries that put the
// component's mode back afterwards. No widgets.

// The state lists (a state matches when its two-letter code occurs in the
// list's text; an empty state matches none).
inline constexpr char16_t UFsSvcSpCTe[] = u"AP, PE, RR, SP, PR, MG";
inline constexpr char16_t UFsSvcRsCTe[] =
    u"AC, AL, AM, BA, CE, DF, ES, GO, MA, PA, PB, PI, RJ, RN, RO, SC, SE, TO, MT, MS, RS";
inline constexpr char16_t UFsStatusCTe[] = u"AP, PE, RR, SP, PR, MG,AC, AL, AM, BA, CE, DF, ES, GO, MA, "
                                           u"PA, PB, PI, RJ, RN, RO, SC, SE, TO, MT, MS, RS";
inline constexpr char16_t UFsSvcAnNFe[] =
    u"AC, AL, AP, CE, DF, ES, MG, PA, PB, PI, RJ, RN, RO, RR, RS, SC, SE, "
    u"SP, TO";
inline constexpr char16_t UFsSvcRsNFe[] = u"AM, BA, GO, MA, MS, MT, PE, PR";
bool ufNaLista(const QString& uf, const char16_t* lista);

// The box's entries and the caption of the contingency status label (empty:
// the caption stays as it is).
struct TListaModos {
    QStringList modos;
    QString tituloScan;
};
TListaModos modosNFeNativo(const QString& uf);
TListaModos modosCTeNativo(const QString& uf);
TListaModos modosNFCeNativo();

// The FS-DA entry is the one whose text begins with "FS-DA".
bool entradaFSDA(const QString& texto);
// The NF-e emission form of the chosen entry's text: the FS-DA entry 5,
// "SVC-AN" 6, "SVC-RS" 7, "EPEC" 4, anything else (no entry too) 1 "Normal".
TFormaEmissao formaEmissaoNativa(const QString& texto);
// The CT-e emission form of the chosen entry: "Normal" 1, "FS-DA" 5,
// "SVC-RS" 7, "SVC-SP" 8, "EPEC" 2, "NFF" 3; no entry (or another text) 0 "".
TFormaEmissao formaEmissaoCTeNativa(const std::optional<QString>& texto);

// The component mode of a mode name (any case); none leaves the mode as it is.
std::optional<edoc::OperationMode> modoNFeDoNome(const QString& nome);
std::optional<edoc::OperationMode> modoCTeDoNome(const QString& nome);

// The two status labels after a query.
struct TStatusNativo {
    QString sefaz;
    QString scan;
};
inline constexpr char16_t StatusEmOperacao[] = u"Serviço em operação";
inline constexpr char16_t StatusNaoVerificado[] = u"Não foi possível verificar o status do serviço";
inline constexpr char16_t StatusScanNaoConsultado[] = u"Status do serviço não consultado - SEFAZ em Operação";
inline constexpr char16_t StatusSemScan[] = u"UF não possui servidor de SCAN";

// Each query sets the modes it asks in turn and puts the component's own
// mode back, whatever happens; a failing call shows StatusNaoVerificado in
// its label and never raises.
// NF-e: the normal service; the state's SVC only when the normal one is not
// in operation (a state of neither list asks the normal service again).
TStatusNativo consultarStatusServicoNFe(edoc::DocumentComponent& spdNFe);
// CT-e: the normal service and always the state's SVC (none without one).
TStatusNativo consultarStatusServicoCTe(edoc::DocumentComponent& spdCTe);
// MDF-e: normal and contingency.
TStatusNativo consultarStatusServicoMDFe(edoc::DocumentComponent& spdMDFe);
// NFC-e: the component as configured; the contingency service is not asked.
TStatusNativo consultarStatusServicoNFCe(edoc::DocumentComponent& spdNFCe);
