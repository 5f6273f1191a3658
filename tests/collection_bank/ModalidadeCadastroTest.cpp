// The payment-modality form's "Cadastrar Bancos" buttons open the bank
// register.
#include "tests/payables_modalidade/ModalidadeFixture.h"

#include "hostdb/ModalidadeBancosDemoData.h"
#include "module/collection/U_Banco.h"
#include "platform/ui/Controls.h"

#include <QToolButton>

TEST_F(ModalidadeTest, CadastrarBancosAbreORegistroDeBancos)
{
    hostdb::fillModalidadeBancosDemoData(*banco);
    AbreTitulo(u"1520/2"_s);
    VaiPara(341, u"01"_s);
    QM().Edit();
    for (const char* nome : {"SpeedButton7", "btnCadastraBancoSafra"}) {
        SCOPED_TRACE(nome);
        auto* b = Form().findControl<QToolButton>(QString::fromUtf8(nome));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->toolTip(), u"Cadastrar Bancos"_s);
        EXPECT_EQ(b->text(), u"Cadastrar Bancos"_s);
        ui::testing::DialogScript script;
        script.expectForm<TF_Banco>([&](TF_Banco& l) {
            EXPECT_EQ(F_Banco, &l);
            EXPECT_TRUE(l.Q_Banco.Locate(u"CODIGO_BANCO"_s, {rtl::Variant(422)}));
            return ui::mrCancel;
        });
        b->click();
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(F_Banco, nullptr) << "released after showing";
    }
}
