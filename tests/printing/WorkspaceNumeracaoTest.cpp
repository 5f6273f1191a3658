#include "hostdb/DemoData.h"
#include "hostdb/HostDb.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/invoice_entry/U_Nota_Entrada_Novo.h"
#include "module/printing/Ex_Impressao_Nota_Entrada.h"
#include "platform/charprint/Printer.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Routines.h"
#include "platform/os/RecordingShell.h"
#include "platform/ui/testing/DialogScript.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// The demo database with the workspace open, as the host shows it; company
// 1's invoice-number sequence at 41000.
class WorkspaceNumeracaoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostdb::registerDemoData();
        banco = hostdb::createDatabase(u":memory:"_s, true);
        if (!DataModule_Library)
            IniciaBiblioteca();
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), u"DEMO"_s, 100);
        std::vector<rtl::Variant> args{rtl::Variant(1)};
        db::routines::callRoutine(static_cast<sqlite3*>(banco->Handle()), u"KORDA.PKG_KORDA.SET_EMPRESA"_s,
                                  args);
        banco->Execute(
            u"INSERT INTO KORDA_MAT.NOTA_SAIDA_SEQUENCIA (CODIGO_EMPRESA, SEQUENCIA_NOTA) VALUES (1, 41000)"_s);
        F_Nota_Entrada_Novo = new TF_Nota_Entrada_Novo();
        F_Nota_Entrada_Novo->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        delete F_Nota_Entrada_Novo;
        F_Nota_Entrada_Novo = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LibExit();
    }

    // An invoice of the demo returned by customer 9621, not printed yet.
    void Devolucao(double seq)
    {
        db::Params p;
        p.CreateParam(u"S"_s).SetAsFloat(seq);
        banco->Execute(u"UPDATE KORDA_MAT.NOTA_ENTRADA SET CODIGO_CLIENTE = 9621, USO_INTERNO = NULL "
                       u"WHERE SEQUENCIAL_NOTA_ENTRADA = :S"_s,
                       p);
    }
    QString Numero(double seq)
    {
        db::Query q(banco.get());
        q.SQL.SetText(
            u"SELECT NOTA_ENTRADA FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"_s);
        q.ParamByName(u"S"_s).SetAsFloat(seq);
        q.Open();
        return q.Fields(0).AsString();
    }
    db::Query& Lista() { return F_Nota_Entrada_Novo->Q_Nota_Entrada; }
    double Atual() { return Lista().FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).AsFloat(); }

    std::unique_ptr<db::Database> banco;
    os::RecordingShell shell;
    ui::testing::DialogScript script;
    charprint::Printer rd;
};

TEST_F(WorkspaceNumeracaoTest, TheWorkspaceRowOfThePrintedInvoiceShowsItsNumber)
{
    ASSERT_GE(Lista().RecordCount(), 2);
    const double atual = Atual();
    Devolucao(atual);
    ex_imprime_nota_entrada_lutrava(F_Nota_Entrada_Novo, &rd, atual);
    EXPECT_EQ(rd.jobsSent(), 1);
    EXPECT_EQ(shell.printed().size(), 1);
    EXPECT_EQ(Numero(atual), u"41001");
    EXPECT_EQ(Lista().FieldByName(u"NOTA_ENTRADA"_s).AsString(), u"41001");
    EXPECT_EQ(Lista().State(), db::DataSetState::Browse);
    EXPECT_FALSE(Lista().UpdatesPending());
    EXPECT_EQ(rd.pages()[0].textAt(3, 130, 5), u"41001");

    // Another invoice printed from the workspace leaves the row alone.
    Lista().Next();
    const double outra = Atual();
    const QString naLista = Lista().FieldByName(u"NOTA_ENTRADA"_s).AsString();
    Lista().Prior();
    Devolucao(outra);
    script.next().ofKind(ui::DialogKind::Print).answer(ui::mrOk);
    ex_imprime_nota_entrada_mabesqui(F_Nota_Entrada_Novo, &rd, outra);
    EXPECT_EQ(Numero(outra), u"41002");
    EXPECT_EQ(Lista().FieldByName(u"NOTA_ENTRADA"_s).AsString(), u"41001");
    Lista().Next();
    EXPECT_EQ(Lista().FieldByName(u"NOTA_ENTRADA"_s).AsString(), naLista);
}

} // namespace
