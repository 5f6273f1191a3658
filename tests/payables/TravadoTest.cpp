// A title that may only be looked at and changed in part: of a closed
// invoice, or of a tax withheld on an invoice.
#include "TituloFixture.h"

#include "module/payables/U_Titulo_Pagar_Modalidade.h"
#include "platform/ui/PageControl.h"

#include <QToolButton>

// Locked, the title keeps only its modify buttons, the payment rows' one
// included; a tax title of an open invoice may still lose a payment row.
TEST_F(TituloTest, TituloTravadoSoModificaInclusiveAsModalidades)
{
    Executa(u"UPDATE KORDA_FIN.TITULO_PAGAR SET SEQUENCIAL_TRIBUTACAO_ENTRADA = 77 WHERE NUMERO_TITULO = "
            u"'1520/2'"_s);
    const struct {
        const char* numero;
        bool fechado;
        bool exclui;
    } casos[] = {{"1520/1", true, false}, {"1520/2", false, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.numero);
        AbreChave(rtl::Variant(Chave(QString::fromUtf8(c.numero))));
        Q().Edit();
        TF_Titulo_Pagar_Detalhe& e = *lista->Detalhe();
        e.AtivaOuDesativa = true;
        e.v_nota_entrada_fechado = c.fechado;
        ui::testing::DialogScript script;
        e.FormShow(nullptr);
        TTitulo_Pagar_Modalidade& m = *e.Modalidades;
        EXPECT_TRUE(e.b_modifica->isEnabled());
        EXPECT_TRUE(m.SpeedButton2->isEnabled());
        EXPECT_FALSE(m.SpeedButton1->isEnabled());
        EXPECT_EQ(m.SpeedButton3->isEnabled(), c.exclui);
        EXPECT_FALSE(e.b_adiciona->isEnabled());
        EXPECT_FALSE(e.b_exclui->isEnabled());
        EXPECT_FALSE(e.b_parcela->isEnabled());
        lista.reset();
        lista = std::make_unique<TF_Titulo_Pagar>();
        F_Titulo_Pagar = lista.get();
    }
}

// Coming to the payment tab reads the title's rows again: a row another
// user stored meanwhile is listed.
TEST_F(TituloTest, AbaDeModalidadesLeAsLinhasDeNovo)
{
    TF_Titulo_Pagar_Detalhe& e = Abre(u"1520/1"_s);
    db::Query& linhas = e.Modalidades->Q_Titulo_Modalidade;
    const auto vaiPara = [&e](const QString& aba) {
        e.PageControl1->setActivePage(aba);
        e.PageControl1Change(e.PageControl1);
    };
    vaiPara(u"TabSheet4"_s);
    ASSERT_TRUE(linhas.Active());
    const int antes = linhas.RecordCount();
    banco->Execute(u"INSERT INTO KORDA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, "
                   u"SEQUENCIAL_TITULO_PAGAR, DESCRICAO_MODALIDADE, VALOR) VALUES (9701, "_s +
                   QString::number(qint64(Chave(u"1520/1"_s))) + u", 'CREDITO EM CONTA', 10)"_s);
    EXPECT_EQ(linhas.RecordCount(), antes);
    vaiPara(u"TabSheet1"_s);
    vaiPara(u"TabSheet4"_s);
    EXPECT_EQ(linhas.RecordCount(), antes + 1);
}
