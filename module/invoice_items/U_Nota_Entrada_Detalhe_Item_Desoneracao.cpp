// Which ICMS relief fields the item takes, and whether the invoice's own ICMS
// value may be typed. A monophasic item has its fields set by the monophasic
// table instead.
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_items/U_DesoneracaoItem.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"

namespace {

void PintaPorEstado(QWidget* w, bool habilitado)
{
    w->setEnabled(habilitado);
    ui::setControlColor(w, habilitado ? ui::clWindow : ui::clMenu);
}

} // namespace

void TF_Nota_Entrada_Detalhe_Item_Novo::ConfiguraDesoneracao(ui::DataEdit* Aliquota, ui::DataEdit* Valor,
                                                             ui::DataCheckBox* Liberado,
                                                             double RegimeEspecial)
{
    if (V_TributacaoMonofasica)
        return;
    const bool semMotivo = Item("MOTIVO_DESONERACAO_ICMS").AsString().trimmed().isEmpty();
    const bool boletim = Editor.solicita_boletim_ocorrencia == 1;
    const bool habilita =
        (boletim && (!semMotivo || ExigeBeneficioFiscalIcms(Cabecalho("CODIGO_EMPRESA").AsFloat()) == 1)) ||
        RegimeEspecial == 1;
    PintaPorEstado(Aliquota, habilita);
    PintaPorEstado(Valor, Liberado->isChecked());
    Liberado->setEnabled(habilita);

    // Without a report, a reason or a special regime the item has no relief;
    // a closed invoice keeps what it was closed with.
    if (Editor.solicita_boletim_ocorrencia != 0 || !semMotivo || RegimeEspecial != 0 || !ItemEditando() ||
        NotaNaoEditavel())
        return;
    for (const char* campo : {"VALOR_DESONERACAO", "ALIQUOTA_DESONERACAO", "LIBERA_VALOR_DESONERACAO1",
                              "LIBERA_VALOR_DESONERACAO"}) {
        db::Field& f = Item(campo);
        if (f.IsNull() || f.AsFloat() != 0)
            f.SetAsFloat(0);
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::ConfiguraIcmsDestacado(int TipoTributacao)
{
    if (!V_TributacaoMonofasica) {
        const bool habilita = !NotaNaoEditavel() && TipoTributacao >= 0 && TipoTributacao != 1;
        Edt_ValorIcmsDestacadoNfe->setEnabled(habilita);
        ui::setReadOnly(Edt_ValorIcmsDestacadoNfe, !habilita);
    }
    const bool habilitado = Edt_ValorIcmsDestacadoNfe->isEnabled();
    ui::setControlColor(Edt_ValorIcmsDestacadoNfe, habilitado ? ui::clWindow : ui::clMenu);
    ui::setFontColor(Edt_ValorIcmsDestacadoNfe, habilitado ? ui::clBlack : ui::clWindowText);
}
