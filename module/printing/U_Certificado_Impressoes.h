#pragma once

#include <QString>

#include <functional>

class TF_Rel_Nota_Avulsa_Certificado_Inspecao;

// The print entries of the certificate and guide dialog, by the name the
// configuration gives them. An entry is handed the dialog's global instance
// reference and prints the document's body and totals on the open job.
using TImpressaoCertificado = std::function<void(TF_Rel_Nota_Avulsa_Certificado_Inspecao*& Dialogo)>;

// The entry of that name (exact, after trimming the blanks around it); null
// when none is registered.
const TImpressaoCertificado* ImpressaoCertificado(const QString& Nome);

// The names the module registers, one per totals page.
inline constexpr char16_t ImpressaoCertificadoVintelo[] = u"ex_impressao_certificado_sanitario_vintelo";
inline constexpr char16_t ImpressaoCertificadoDravessa[] = u"ex_impressao_certificado_sanitario_dravessa";
inline constexpr char16_t ImpressaoGuiaVintelo[] = u"ex_impressao_guia_transito_vintelo";
inline constexpr char16_t ImpressaoGuiaVinteloMurtinha[] = u"ex_impressao_guia_transito_vintelo_murtinha";
inline constexpr char16_t ImpressaoGuiaDravessa[] = u"ex_impressao_guia_transito_dravessa";
inline constexpr char16_t ImpressaoGuiaTremalho[] = u"ex_impressao_guia_transito_tremalho";

// The body every registered entry prints: from LinIni, one row of
// Q_Relatorio per line (product, nature of volume, quantity, weight), the
// totals summed, VerificaDiversos on each row.
void ImprimeCorpoCertificado(TF_Rel_Nota_Avulsa_Certificado_Inspecao& Dialogo);
