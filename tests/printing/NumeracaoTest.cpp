#include "NumeracaoFixture.h"

#include "module/printing/U_Numeracao_Nota_Entrada.h"

namespace {

using namespace Qt::StringLiterals;

// The incoming-invoice list on screen: invoices 1 and 2 with cached updates,
// whose posting rules must not run for the number.
class ListaNumeracaoTest : public NumeracaoTest {
protected:
    void SetUp() override
    {
        NumeracaoTest::SetUp();
        NotaSemNumero(1, 2);
        NotaSemNumero(2, 2);
        lista = std::make_unique<db::Query>(banco.get());
        lista->SQL.SetText(u"SELECT SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_CLIENTE FROM "
                           u"KORDA_MAT.NOTA_ENTRADA ORDER BY SEQUENCIAL_NOTA_ENTRADA"_s);
        lista->SetCachedUpdates(true);
        lista->Open();
        lista->BeforePost = [this](db::Dataset&) { ++regras; };
    }

    double Numera(double seq)
    {
        TNumeracaoNotaEntrada n;
        n.CODIGO_EMPRESA = 1;
        n.SEQUENCIAL_NOTA_ENTRADA = seq;
        n.Lista = lista.get();
        return NumeraNotaEntrada(*banco, n);
    }
    QString NaLista() const { return lista->FieldByName(u"NOTA_ENTRADA"_s).AsString(); }

    std::unique_ptr<db::Query> lista;
    int regras = 0;
};

TEST_F(ListaNumeracaoTest, TheListRowShowsTheNumberOnlyWhenItIsThePrintedInvoice)
{
    // Standing on invoice 1, invoice 2 is numbered: the row stays as it was.
    EXPECT_EQ(Numera(2), 1000001);
    EXPECT_EQ(NaLista(), QString());
    EXPECT_EQ(Numero(2), u"1000001");

    EXPECT_EQ(Numera(1), 1000002);
    EXPECT_EQ(NaLista(), u"1000002");
    EXPECT_EQ(lista->State(), db::DataSetState::Browse);
    EXPECT_FALSE(lista->UpdatesPending());
    EXPECT_EQ(regras, 0);
    // The posting rules are the list's again.
    lista->Edit();
    lista->Post();
    EXPECT_EQ(regras, 1);
}

TEST_F(ListaNumeracaoTest, AFailingWriterLeavesTheListRowAsItWas)
{
    FalhaNoGravador();
    EXPECT_THROW(Numera(1), db::DbError);
    EXPECT_EQ(NaLista(), QString());
    EXPECT_FALSE(lista->UpdatesPending());
    EXPECT_EQ(Sequencia(), u"999999");
    EXPECT_EQ(Numero(1), QString());
    // A retry after the cause is gone behaves as the first try.
    exec(u"DROP TRIGGER FALHA_DOCUMENTO"_s);
    EXPECT_EQ(Numera(1), 1000001);
    EXPECT_EQ(NaLista(), u"1000001");
}

// A list that is being edited keeps the user's edit: only the database rows
// take the number.
TEST_F(ListaNumeracaoTest, AListBeingEditedIsLeftAlone)
{
    lista->Edit();
    lista->FieldByName(u"CODIGO_CLIENTE"_s).SetAsInteger(77);
    EXPECT_EQ(Numera(1), 1000001);
    EXPECT_EQ(lista->State(), db::DataSetState::Edit);
    EXPECT_EQ(NaLista(), QString());
    EXPECT_EQ(lista->FieldByName(u"CODIGO_CLIENTE"_s).AsString(), u"77");
    EXPECT_EQ(Numero(1), u"1000001");
}

} // namespace
