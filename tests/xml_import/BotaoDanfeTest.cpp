/*
 * Shows the mapping form once for an NF-e and once for a CT-e and checks which buttons are
 * visible, using the database of the base fixture but the form's own engine.
 */
#include "BancoDePara.h"

#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "platform/ui/Controls.h"

#include <QToolButton>

namespace {

class BotaoDanfeTest : public BancoDeParaTest {};

TEST_F(BotaoDanfeTest, OnlyAnNFeShowsTheDanfeButton)
{
    const struct {
        QString xml, especie;
        bool danfe;
    } casos[] = {{documentos::NFe({documentos::Item{}}), u"NFE"_s, true},
                 {documentos::CTe(), u"CTE"_s, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.especie.toStdString());
        TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo f;
        f.Motor.XMLDocument1 = c.xml;
        f.Motor.CodigoEmpresa = 1;
        f.Motor.UfEmpresa = u"SP"_s;
        // The document must be bound before FormShow, since the button's visibility depends on its
        // kind.
        f.Motor.ExecutaWS(c.especie);
        f.FormShow(&f);
        EXPECT_EQ(ui::isShown(f.btnPreview), c.danfe);
        // The caption is checked even while the button is hidden.
        EXPECT_EQ(f.btnPreview->text(), u"&DANFE"_s);
        // The divergence report has its button, which this form keeps hidden.
        EXPECT_EQ(f.B_Novo->text(), u"&Imprimir Divergencias"_s);
        EXPECT_FALSE(ui::isShown(f.B_Novo));
    }
}

} // namespace
