#include "module/framework/NotaEntrada.h"

#include "module/framework/Excecao.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_Erro.h"
#include "module/framework/U_GanchosSessao.h"
#include "module/framework/U_InstanciasGlobais.h"
#include "module/framework/U_PesquisaGlobal.h"
#include "module/framework/U_PesquisaGlobal2.h"
#include "module/framework/U_PesquisaGlobal5.h"
#include "module/framework/U_PesquisaGlobal5Report.h"
#include "module/framework/U_RotinasGlobais_Acesso.h"

#include "platform/boleto/CobreBemX.h"
#include "platform/db/Query.h"
#include "platform/rtl/Conversions.h"
#include "platform/ui/Application.h"

#include <QApplication>
#include <QStringList>

#include <optional>

namespace {

// The hook that was in place before DBSync installed the module's; LibExit
// puts it back, so the host never calls into an unloaded library.
std::optional<ui::Application::ExceptionHook>& ganchoAnterior()
{
    static std::optional<ui::Application::ExceptionHook> gancho;
    return gancho;
}

void instalaTratadorExcecoes()
{
    ui::Application::ExceptionHook anterior = ui::Application::setExceptionHook(TrataExcecaoModulo);
    if (!ganchoAnterior())
        ganchoAnterior() = std::move(anterior);
}

void restauraTratadorExcecoes()
{
    if (ganchoAnterior()) {
        ui::Application::setExceptionHook(std::move(*ganchoAnterior()));
        ganchoAnterior().reset();
    }
}

TDataModule_Library& dataModule()
{
    if (!DataModule_Library)
        throw Excecao(QStringLiteral("A biblioteca já foi liberada (LibExit)."));
    return *DataModule_Library;
}

// The lookup dialogs and the error dialog, in this order, freed before
// whatever was created after their place (the data module). Widgets need the
// host's application object: a host that loads the module before creating it
// gets them at DBSync.
void criaDialogosGlobais(int Posicao)
{
    if (F_Erro || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    TAplicacaoModulo& aplicacao = AplicacaoModulo();
    aplicacao.CriaNaPosicao(F_PesquisaGlobal, Posicao++);
    aplicacao.CriaNaPosicao(F_PesquisaGlobal2, Posicao++);
    aplicacao.CriaNaPosicao(F_PesquisaGlobal5, Posicao++);
    aplicacao.CriaNaPosicao(F_PesquisaGlobal5Report, Posicao++);
    aplicacao.CriaNaPosicao(F_Erro, Posicao);
}

// Runs when the library is loaded, after the static data of every unit.
[[maybe_unused]] const bool bibliotecaIniciada = (IniciaBiblioteca(), true);

} // namespace

void IniciaBiblioteca()
{
    // The grid component pack needs no start on Qt (dxInitialize).

    criaDialogosGlobais(AplicacaoModulo().Quantidade());
    AplicacaoModulo().Cria(DataModule_Library);
    // The collection component the CobreBemX accounts print through.
    boleto::registerCollectionComponent();

    // The short date format "dd/mm/yyyy" is the run-time library's fixed
    // setting (rtl::settings::ShortDateFormat).
}

QString LeParametrosSessao()
{
    db::Query query(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
    query.SQL.Add(
        QStringLiteral("select * from korda.korda_session where name like '*BDE*%' order by n_value"));
    query.Open();
    QStringList linhas;
    for (query.First(); !query.Eof(); query.Next()) {
        QString nome = query.FieldByName(QStringLiteral("NAME")).AsString();
        nome.remove(QStringLiteral("*BDE*"));
        linhas.append(nome + u'=' + query.FieldByName(QStringLiteral("C_VALUE")).AsString());
    }
    query.Close();
    query.SQL.Clear();
    // With FROM: Oracle reads both forms, the embedded dialect only this one.
    query.SQL.Add(QStringLiteral("delete korda.korda_session where name like '*BDE*%'"));
    query.ExecSQL();
    return linhas.join(QStringLiteral("\r\n"));
}

extern "C" void DBSync(void* /*Reservado1*/, void* Handle, void* /*Reservado2*/)
{
    // Qt windows need no window handle of the application object. The
    // dialogs go before the data module, in their place of the start block.
    criaDialogosGlobais(0);
    instalaTratadorExcecoes();

    db::Database& database = dataModule().Database1;
    database.CloseDataSets();
    database.Close();
    database.SetHandle(Handle);
    const QString parametros = LeParametrosSessao();
    database.SetHandle(nullptr);
    database.Params.SetText(parametros);
    database.SetHandle(Handle);
    // The fiscal and boleto routines query the same shared database.
    DefineBancoDadosRotinas(&database);
    // The e-document managers, registered by their subsystem.
    ExecutaGanchosSincronizacao();

    int idioma = 1;
    if (!rtl::TryStrToInt(database.Params.Value(QStringLiteral("LANGUAGE")).trimmed(), idioma))
        idioma = 1;
    dataModule().siLangDispatcher_Main.SetActiveLanguage(idioma);
}

extern "C" void LibExit()
{
    // Dialogs first, then the data module (creation order); the adopted
    // connection is released, not closed.
    DefineBancoDadosRotinas(nullptr);
    ExecutaGanchosSaida();
    AplicacaoModulo().LiberaTudo();
    restauraTratadorExcecoes();
    // The grid component pack needs no end on Qt (dxFinalize).
}
