// What every showing of the payment-modality form resets or re-derives.
#include "ModalidadeFixture.h"

#include "platform/ui/DataChoice.h"

#include <QLineEdit>
#include <QToolButton>

// A barcode typed on a row's sheet and the layout chosen beside it are not
// carried to the next row shown: the nine banks' edits come back empty and
// their groups on "Código de Barra".
TEST_F(ModalidadeTest, CodigoDeBarrasEVoltaAoLayoutACadaExibicao)
{
    AbreTitulo(u"1520/2"_s);
    VaiPara(341, u"01"_s);
    const QStringList edits{u"edtCodBarItau"_s, u"edtCodBarBB"_s, u"ed_Codigo_Barra"_s};
    const QStringList grupos{u"rgTipoLayoutItau"_s, u"rgTipoLayoutBB"_s, u"RdGTipoLayoutSicoob"_s};
    ui::testing::DialogScript script;
    int exibicoes = 0;
    const auto exibe = [&](bool preenche) {
        script.expectForm<TF_Titulo_Pagar_Detalhe_Modalidade>(
            [&, preenche](TF_Titulo_Pagar_Detalhe_Modalidade& f) {
                ++exibicoes;
                for (const QString& nome : edits) {
                    auto* e = f.findControl<QLineEdit>(nome);
                    EXPECT_NE(e, nullptr) << nome.toStdString();
                    if (!e)
                        continue;
                    EXPECT_EQ(e->text(), QString()) << nome.toStdString();
                    e->setText(u"34191790010104351004791020150008291070026000"_s);
                }
                for (const QString& nome : grupos) {
                    auto* g = f.findControl<ui::DataRadioGroup>(nome);
                    EXPECT_NE(g, nullptr) << nome.toStdString();
                    if (!g)
                        continue;
                    EXPECT_EQ(g->ItemIndex(), 0) << nome.toStdString();
                    if (preenche)
                        g->setItemIndex(1);
                }
                script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
                return ui::mrCancel;
            });
        M().SpeedButton2->click();
    };
    exibe(true);
    exibe(false);
    EXPECT_EQ(exibicoes, 2);
    EXPECT_EQ(script.pending(), 0u);
}

// A stored Banco do Brasil row takes, when shown, the code of the payment
// form its description names.
TEST_F(ModalidadeTest, BancoDoBrasilTomaOCodigoDaDescricaoAoMostrar)
{
    Executa(u"INSERT INTO KORDA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, "
            u"SEQUENCIAL_TITULO_PAGAR, "
            u"CODIGO_BANCO_MODALIDADE, MODALIDADE_PAGAMENTO, DESCRICAO_MODALIDADE, VALOR) SELECT 9801, "
            u"SEQUENCIAL_TITULO_PAGAR, 1, '01', 'Crédito Administrativo', 10 FROM KORDA_FIN.TITULO_PAGAR "
            u"WHERE NUMERO_TITULO = '1520/2'"_s);
    AbreTitulo(u"1520/2"_s);
    VaiPara(1, u"01"_s);
    ui::testing::DialogScript script;
    QString codigo;
    script.expectForm<TF_Titulo_Pagar_Detalhe_Modalidade>([&](TF_Titulo_Pagar_Detalhe_Modalidade&) {
        codigo = FM("MODALIDADE_PAGAMENTO").AsString();
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        return ui::mrCancel;
    });
    M().SpeedButton2->click();
    EXPECT_EQ(codigo, u"02"_s);
    EXPECT_EQ(script.pending(), 0u);
}
