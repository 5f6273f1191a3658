/*
 * Chooses and creates the e-document manager for a company and keeps track of the one in use.
 * Managers register creator functions; CriaTelaEdoc loads the company's parameters, calls the
 * matching creator and records the result in a weak pointer, so the caller alone keeps it alive.
 * The boleto log adapter follows those same pointers to whichever manager still exists. A creator
 * must be registered before a manager of its kind is requested, otherwise an Excecao is thrown.
 */
#include "module/fiscal_docs/U_ImplementsEdoc.h"

#include "module/collection/boleto_form/U_EdocImpressaoBoleto_Gravados.h"
#include "module/fiscal_docs/U_eDoc_Parametros.h"
#include "module/framework/Excecao.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Dialogs.h"

std::weak_ptr<IImplementsEdoc> F_eDoc;
std::weak_ptr<IImplementsEdoc> F_eDoc_Nativo;

namespace {

struct Gerenciadores {
    TCriaGerenciadorWeb web;
    TCriaGerenciadorNativo nativo;
};

// A function-local static, so a manager may register during program start-up whatever the order in
// which globals are built.
Gerenciadores& Registrados()
{
    static Gerenciadores g;
    return g;
}

// The boleto e-mail's view of the managers: whichever form lives, the
// web-API manager's first.
class LogGerenciadoresEdoc : public ILogGerenciadoresBoleto {
public:
    bool GerenciadorAberto() const override { return !F_eDoc.expired() || !F_eDoc_Nativo.expired(); }
    void exibirLog(const QString& Texto, const QColor& Cor) override
    {
        // lock() holds the manager alive while the line is written. With neither manager alive the
        // text is dropped silently.
        if (const std::shared_ptr<IImplementsEdoc> web = F_eDoc.lock())
            web->exibirLog(Texto, Cor);
        else if (const std::shared_ptr<IImplementsEdoc> nativo = F_eDoc_Nativo.lock())
            nativo->exibirLog(Texto, Cor);
    }
};

LogGerenciadoresEdoc& LogDosGerenciadores()
{
    static LogGerenciadoresEdoc log;
    return log;
}

[[noreturn]] void SemGerenciador(const QString& qual)
{
    throw Excecao(QStringLiteral("O gerenciador e-Doc ") + qual +
                  QStringLiteral(" não está disponível nesta instalação."));
}

} // namespace

void RegistraGerenciadorWeb(TCriaGerenciadorWeb cria)
{
    Registrados().web = std::move(cria);
    DefineLogGerenciadoresBoleto(&LogDosGerenciadores());
}

void RegistraGerenciadorNativo(TCriaGerenciadorNativo cria)
{
    Registrados().nativo = std::move(cria);
    DefineLogGerenciadoresBoleto(&LogDosGerenciadores());
}

void RemoveGerenciadoresEdoc()
{
    Registrados() = {};
    // Swapping in null is how the installed log is found out, as the call returns the previous
    // one.
    ILogGerenciadoresBoleto* instalado = DefineLogGerenciadoresBoleto(nullptr);
    // Another log installed over the managers' stays.
    if (instalado != &LogDosGerenciadores())
        DefineLogGerenciadoresBoleto(instalado);
}

bool GerenciadorEdocRegistrado()
{
    return bool(Registrados().web) || bool(Registrados().nativo);
}

std::shared_ptr<IImplementsEdoc> CriaTelaEdoc(unsigned char, double codigoEmpresa)
{
    // Must come first: the choice below and the component configuration depend on the parameters
    // of this company.
    CarregaParametrosEmpresa(codigoEmpresa);
    if (ParametrosEmpresa().MENSAGEIRO == u"M") {
        if (!Registrados().web)
            SemGerenciador(QStringLiteral("da API web"));
        std::shared_ptr<IImplementsEdoc> tela = Registrados().web();
        F_eDoc = tela;
        return tela;
    }
    if (!Registrados().nativo)
        SemGerenciador(QStringLiteral("nativo"));
    std::shared_ptr<IImplementsEdocNativo> tela = Registrados().nativo();
    ConfiguraComponenteNFe(tela->spdNFe());
    ConfiguraComponenteCTe(tela->spdCTe());
    ConfiguraComponenteMDFe(tela->spdMDFe());
    // Recorded only after configuration, so a failure there leaves the global reference as it was.
    F_eDoc_Nativo = tela;
    return tela;
}

void GerenciaNFeNotaEntrada(db::Query& Q_Nota_Entrada)
{
    // The order matters: the field is read only once the query is known to be open and to have a
    // row.
    const bool semNota = !Q_Nota_Entrada.Active() || Q_Nota_Entrada.IsEmpty() ||
                         Q_Nota_Entrada.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).IsNull();
    if (semNota) {
        ui::ShowMessage(
            QStringLiteral("Nenhum Documento Selecionado ou Documento Não Possui Uma NFe Correspondente!"));
        rtl::Abort();
    }
    const int idNotaFiscal = int(Q_Nota_Entrada.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsInteger());
    {
        const std::shared_ptr<IImplementsEdoc> tela =
            CriaTelaEdoc(0, Q_Nota_Entrada.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat());
        tela->fncSetIdentificador(QStringLiteral("Ex_F_Nota_Entrada_Novo"));
        tela->gerenciarNFe(idNotaFiscal);
    }
}
