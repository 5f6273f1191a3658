#pragma once

#include "platform/db/Query.h"
#include "platform/report/Report.h"

#include <memory>

class QWidget;

namespace report {
class DatasetRowSource;
class ImageControl;
} // namespace report

// The divergence report of the boleto homologation check
// ("Divergências Homologação Boleto"): the account, title, company, bank,
// agency and collection kind in the header, one line per changed part with
// its old and new value. The caller creates it, prints and releases it.
class TF_Rel_DivergenciaHomologacao {
public:
    TF_Rel_DivergenciaHomologacao();
    ~TF_Rel_DivergenciaHomologacao();
    TF_Rel_DivergenciaHomologacao(const TF_Rel_DivergenciaHomologacao&) = delete;
    TF_Rel_DivergenciaHomologacao& operator=(const TF_Rel_DivergenciaHomologacao&) = delete;

    // Previews the divergences of the account and collection kind; the
    // query is closed afterwards, also on errors.
    void Pr_ImprimeDivergenciaHomologacao(double SequencialContaCorrente, double IdEspecieCobranca,
                                          QWidget* Parent = nullptr);

    db::Query Q_DivergenciaHomologacaoBoleto;
    report::Report ppRelatorio;
    report::ImageControl* ppImageLogo = nullptr;
    report::Label* ppLabelTitulo = nullptr;
    report::Label* ppLabelUsuario = nullptr;

private:
    std::unique_ptr<report::DatasetRowSource> m_fonte;
};
