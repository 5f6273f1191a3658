#pragma once

#include <QString>

// The addresses of the boleto service. Producao "1" selects the production
// environment, anything else the homologation one; each has a main host and
// a print-protocol host, whose base addresses are settings of the module
// ("PlugBoleto/Producao", "PlugBoleto/ProducaoImpressao",
// "PlugBoleto/Homologacao", "PlugBoleto/HomologacaoImpressao"). A base
// without a scheme is reached over "https://".
class TServicosPlugBoleto {
public:
    QString Producao;

    QString IncluiServicoBoleto() const;
    QString ConsultaBoleto() const;
    QString DescartaServicoBoleto() const;
    QString SolicitandoPDF() const;
    // The protocol of the print is appended by the caller.
    QString ProtocoloPDF() const;
    // Reached only in the homologation environment, whatever Producao holds.
    QString ConsultaRemessaAlteracao() const;
    QString ConsultaRemessaBaixa() const;
    QString GeraArquivoRemessa() const;
    QString GeraArquivoRemessaAlteracao() const;
    QString GeraArquivoRemessaBaixa() const;
    QString IncluiContaCorrente() const;
    QString AlteraContaCorrente() const;
    QString IncluiConvenioConta() const;
    QString AlteraConvenioConta() const;
    QString UploadArquivoRetornoRemessa() const;
    QString ConsultaArquivoRetornoRemessa() const;
};
