#pragma once

#include "module/collection/U_gbTitulo.h"
#include "module/collection/boleto_form/U_EdocImpressaoBoleto_Estado.h"
#include "module/collection/boleto_form/U_EdocImpressaoBoleto_Gravados.h"
#include "module/framework/C_Filter.h"

#include "platform/db/Query.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <QStringList>

#include <memory>

class QToolButton;

namespace boleto {
class AutomationObject;
}
namespace report {
class DatasetRowSource;
class Report;
} // namespace report

// What a manager wants done with the boletos of an invoice.
enum TOperacaoBoleto { opEnviar, opReenviar, opVisualizar };

// The boleto form: a service object the e-document managers create, set,
// run and release; it is never shown. For each open collection title of the
// key list it obtains the boleto number, fills the boleto component,
// renders the PDF, stores it with its typeable line and instruction lines,
// queues the e-mail to the client, and at the end merges the run's PDFs
// into one file that is opened or printed.
//
// A title's number, render and store are one unit of work: inside a
// caller's open transaction a savepoint (never committed here), else a
// transaction of its own. A render or store that fails keeps no number, so
// running again behaves as the first run.
class TF_eDocImpressaoBoleto : public TFilter, public TBoletosGravados {
    Q_OBJECT
public:
    explicit TF_eDocImpressaoBoleto(QWidget* AOwner = nullptr);
    ~TF_eDocImpressaoBoleto() override;

    // What the component's filling reads and keeps (the form's fields).
    TEstadoBoleto Estado;
    QString& Metodo_Faturamento = Estado.Metodo_Faturamento;
    QString& Calculo_Mora = Estado.Calculo_Mora;
    QString Calculo_Multa;
    QString sql_boleto_laser, sql_boleto_avulso;
    double Seq_Titulo = 0;
    double& Codigo_Banco = Estado.Codigo_Banco;
    rtl::Variant Banco_Correspondente, conta_correspondente;
    double banco_NN = 0, sequencial_conta = 0;
    QString& NumeroBoletoTitulo = Estado.NumeroBoletoTitulo;
    int& ObservacaoValorAbatimento = Estado.ObservacaoValorAbatimento;
    int& ObservacaoDiasProtesto = Estado.ObservacaoDiasProtesto;
    QString& V_PostoAgencia = Estado.V_PostoAgencia;
    QString& V_DadosAgenciaBoleto = Estado.V_DadosAgenciaBoleto;
    QString& V_ObservacaoBoleto = Estado.V_ObservacaoBoleto;
    // The CobreBemX route: the image folder (then the logo file) and the
    // component's account object, which lives until the next title.
    rtl::Variant CaminhoExe;
    std::shared_ptr<boleto::AutomationObject> CobreBemX;
    // Written by the managers; the form does not read them.
    double Empresa = 0;
    int NotaDevolucao = 0;

    db::Query Q_Impressao_Boleto_Laser;
    db::Query Q_Impressao_Boleto_Avulsa_Laser;
    db::Query Q_Parametros;
    db::Query Q_ParametrosFinanceiro;
    db::Query Q_DadosCedente;
    db::Query Q_AgenciaBoleto;
    TgbTitulo gbBoleto;
    // The duplicata report the managers open and preview (the form's own
    // code does not open the query): its query, pipeline and report.
    db::Query Q_Duplicata;
    std::unique_ptr<report::DatasetRowSource> ppBDEPpDuplicata;
    std::unique_ptr<report::Report> ppRpDuplicata;

    QToolButton* B_Sair = nullptr;
    QToolButton* B_Impressao = nullptr; // hidden

    // 1: a title whose boleto is stored is not printed again at the end of
    // the run; 0: every title is.
    void SetEnviaBoletoApenasSeNaoExistir(int Valor) { FEnviaBoletoApenasSeNaoExistir = Valor; }

    // The managers' entry point: origin "M" when the NFS-e page of a showing
    // manager is visible and the boletos are to be viewed, else "A".
    bool GerenciarGeracaoBoleto(TOperacaoBoleto Operacao, bool Enviar, bool SomenteLinhaDigitavel);
    // The run over key list 9 (origin "A") or 10 (any other origin).
    bool GerarBoleto(const QString& Origem, const QString& Operacao, int OpcaoValor, rtl::TDateTime DataBase,
                     const QString& Justificativa, bool regerar, bool Enviar, bool SomenteLinhaDigitavel);

    // Whether the title has a stored boleto.
    bool existeBoletoGerado(double SequencialTitulo);
    // The title's boleto number from the database into NumeroBoletoTitulo.
    void gerarNossoNumero();
    // The boleto's row and the title's typeable line.
    void gravarBoletoGerado(const QString& Caminho, const QString& Origem, const QString& Justificativa,
                            const QString& LinhaDigitavel, const QStringList& Linhas,
                            const QStringList& Mensagens);

    // The CobreBemX route of the current title of the boleto source, with
    // NumeroBoletoTitulo holding its boleto number: the account object is
    // created by name, configured, given the title's document and prints it.
    void imprimirCobreBemX();
    void configurarContaCobreBemX();
    void montarDocumentoCobreBemX();
    // The bank's HTML receipt template of the CobreBemX component; empty
    // when it has none.
    QString buscarHtmlBoletoBanco(double Banco);

private:
    void FormCreate();
    void CarregaFonte(const QString& Origem, int OpcaoValor, rtl::TDateTime DataBase);
    void AbreParametros();
    // Steps number to store of one title; returns the new PDF's path, or an
    // empty one when the title keeps no stored boleto: printed by the
    // CobreBemX component, or refused by the homologation check (Recusado).
    QString GeraTitulo(const QString& Origem, const QString& Justificativa, bool& Recusado);

    int FEnviaBoletoApenasSeNaoExistir = 0;
};

extern TF_eDocImpressaoBoleto* F_eDocImpressaoBoleto;
