#include "Disposicao.h"

#include "module/invoice_entry/U_Nota_Entrada_Novo.h"
#include "module/xml_import/U_Nota_Entrada_ExportarXml.h"
#include "platform/ui/DataEdit.h"
#include "tests/workspace/WorkspaceFixture.h"

using namespace Qt::StringLiterals;

// The workspace of invoices with its period, its XML intake and CT-e tabs.
TEST_F(WorkspaceTest, ListaDeNotasCabeNaTela)
{
    TF_Nota_Entrada_Novo& f = Abre();
    f.DataInicialEd->setText(u"13/10/2026"_s);
    VerificaEmCadaTela(f);
    EXPECT_GE(f.DataInicialEd->width(), ui::widthForText(f.DataInicialEd, u"00/00/0000"_s));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// "Exportar XML" shows its period's dates whole.
TEST_F(WorkspaceTest, ExportarXmlCabeNaTela)
{
    TF_Nota_Entrada_ExportarXml f;
    f.show();
    f.DataInicialEd->setText(u"13/10/2026"_s);
    VerificaEmCadaTela(f);
}
