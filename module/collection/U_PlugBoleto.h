#pragma once

#include <QString>

class QTextEdit;
class QWidget;
namespace db {
class Dataset;
}

// A setting of the boleto service, trimmed: the environment variable named
// "KORDA_" + the key in capitals with "/" as "_" ("PlugBoleto/Homologacao"
// is KORDA_PLUGBOLETO_HOMOLOGACAO), else the module setting of that key.
QString ConfiguracaoPlugBoleto(const QString& Chave);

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

// One line of the service's history (KORDA_FIN.PKG_HISTORICO_PLUGBOLETO).
struct tLogBoleto {
    double sequencial_ttulo_receber = 0;
    QString json_envio; // the request body, or the address of a consultation
    QString json_retorno;
    QString resultado;
    QString mensagem;
};

// A fetched print on its way to KORDA_FIN.TITULO_RECEBER_BOLETO.
struct TDadosBoleto {
    double sequencialTitulo = 0;
    double valorBoleto = 0;
    QString nomeArquivo;
    QString origem;
    QString justificativa;
    QByteArray arquivoBoleto; // the PDF, byte for byte
};

// Sends each title of the data set that has no integration id yet as a
// boleto and marks it with the service's id (and the account's shipment
// kind); the observation data set, reopened per title, gives the
// instruction lines. Progress and errors go to the log edit in colour; with
// none, a 400 or 403 shows a warning and the other errors are raised
// together at the end. Form is not used.
void IncluiBoletosPlugBoleto(QWidget* Form, db::Dataset& Titulos, db::Dataset& Observacao, QTextEdit* Log);

// Consults each title with an integration id, asks the service for its
// print and stores the PDF; with the caller "E-DOC" only for a title that
// has none stored yet. The first failing title ends the call with its
// error. Origem "FINANCEIRO" stores origin "M", "GESTAO_VENDAS" "A" (both
// with the justification). Form is not used.
void ConsultaBoletosPlugBoleto(QWidget* Form, db::Dataset& Titulos, const QString& Origem,
                               const QString& Chamador, const QString& Justificativa = {});
