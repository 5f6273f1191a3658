// The workspace's search line and its search action for the three tabs.
#include "module/invoice_entry/U_Nota_Entrada_Novo.h"

#include "module/framework/U_PesquisaGlobal5Report.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_entry/U_Nota_Entrada_Novo_ImportacaoXml.h"
#include "module/invoice_entry/U_Nota_Entrada_Pesquisa.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/ParseDateTime.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataLookupCombo.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// The date of a period edit without time. A blank or partly typed date
// searches from or to today; a date typed whole that does not exist
// ("31/02/2026") is refused, the list keeping what it shows.
double DataDoPeriodo(ui::DateEdit* Edit)
{
    const QString texto = Edit->Text().trimmed();
    double d = 0;
    if (rtl::TryStrToDate(texto, d) && d > 0)
        return std::floor(d);
    if (std::count_if(texto.begin(), texto.end(), [](QChar c) { return c.isDigit(); }) == 8) {
        Edit->setFocus();
        Edit->validateDate();
    }
    return std::floor(rtl::Date());
}

// Every run ends with vLimpaMemo true, whatever happened.
struct FimPesquisa {
    bool& vLimpaMemo;
    ~FimPesquisa() { vLimpaMemo = true; }
};

} // namespace

void TF_Nota_Entrada_Novo::btnLocalizaClick(QObject* Sender)
{
    FimPesquisa fim{vLimpaMemo};
    QWidget* pagina = pgPrincipal->activePage();
    if (pagina == tsImportacaoXML)
        PesquisaAbaIntake(Q_ImportaXML, SQLOriginalImportaXML, int(TAbaPesquisa::ImportacaoXML),
                          cxDataInicial, cxDataFinal, grd_ImportacaoXml, Sender);
    else if (pagina == tsMultiCte)
        PesquisaAbaIntake(Q_MultiCTE, SQLOriginalMultiCTE, int(TAbaPesquisa::MultiCTE), cxDataInicialMultiCTE,
                          cxDataFinalMultiCTE, grd_MultiCTE, Sender);
    else
        PesquisaAbaNotas(Sender);
}

void TF_Nota_Entrada_Novo::PesquisaAbaNotas(QObject*)
{
    TSituacoesPesquisa s;
    s.Abertas = CkbAbertas->isChecked();
    s.Divergentes = CkbDivergentes->isChecked();
    s.Fechadas = CkbFechadas->isChecked();
    s.Advertencia = CkbAdvertencia->isChecked();
    s.Canceladas = CkbCanceladas->isChecked();
    s.Denegadas = CkbDenegadas->isChecked();
    s.AgAnalise = ChkAgAnalise->isChecked();
    s.Analisado = ChkAnalisado->isChecked();
    const double dataInicial = DataDoPeriodo(DataInicialEd);
    const double dataFinal = DataDoPeriodo(DataFinalEd);
    try {
        PesquisaNotasEntrada(Q_Nota_Entrada, SQLOriginalNotaEntrada, Dados.EmpresaSelecionada(),
                             ComboCampo->currentIndex(), ComboOperador->currentText(), Word_Search->text(), s,
                             dataInicial, dataFinal);
    } catch (const rtl::AbortException&) {
        Word_Search->setFocus();
        throw;
    }
    grd_NotasEntrada->setUpdatesEnabled(false);
    grd_NotasEntrada->ApplyBestFit();
    grd_NotasEntrada->setUpdatesEnabled(true);
}

void TF_Nota_Entrada_Novo::PesquisaAbaIntake(db::Query& Query, const QString& SQLOriginal, int Aba,
                                             ui::DateEdit* Inicial, ui::DateEdit* Final, ui::DataGrid* Grade,
                                             QObject* Sender)
{
    const double empresa = Dados.EmpresaSelecionada();
    if (empresa == 0) {
        try {
            VerificaEmpresaSelecionada(empresa);
        } catch (const rtl::AbortException&) {
            VoltaEmpresaAtual();
            Combo_Empresa->setFocus();
            throw;
        }
    }
    const double dataInicial = DataDoPeriodo(Inicial);
    const double dataFinal = DataDoPeriodo(Final);
    ui::HourglassCursor ampulheta;
    const TAbaPesquisa aba = TAbaPesquisa(Aba);
    if (aba == TAbaPesquisa::ImportacaoXML && vLimpaMemo && Sender)
        redtResultado->clear();
    Query.Close();
    if (aba == TAbaPesquisa::ImportacaoXML)
        MarcaXmlsCTeInvalidos(Data_Base, empresa);
    Query.SQL.SetText(SQLOriginal);
    if (aba == TAbaPesquisa::ImportacaoXML)
        Query.ParamByName(QStringLiteral("codigo_empresa")).SetAsFloat(empresa);
    try {
        AplicaCondicaoPesquisa(Query,
                               MontaCondicaoPesquisa(aba, ComboCampo->currentIndex(),
                                                     ComboOperador->currentText(), Word_Search->text()));
    } catch (const rtl::AbortException&) {
        Word_Search->setFocus();
        throw;
    }
    Query.ParamByName(QStringLiteral("data_inicial")).SetAsDateTime(dataInicial);
    Query.ParamByName(QStringLiteral("data_final")).SetAsDateTime(dataFinal);
    const bool porChave =
        ComboCampo->currentIndex() == cpChaveAcesso && !Word_Search->text().trimmed().isEmpty();
    Query.ParamByName(QStringLiteral("ELIMINAR_FILTRO_DATA")).SetAsInteger(porChave ? 1 : 0);
    Query.Open();
    Grade->ApplyBestFit();
    Grade->view()->setFocus();
}

void TF_Nota_Entrada_Novo::ComboCampoCloseUp()
{
    Word_Search->clear();
    lbEmitente->clear();
    const bool codigo = ComboCampo->currentIndex() == cpCodigoEmitente;
    ui::setShown(lbEmitente, codigo);
    ui::setShown(btnPesquisaEmitente, codigo);
    Word_Search->setFixedWidth(codigo ? 50 : 280);
    ComboOperador->setCurrentText(ComboCampo->currentIndex() == cpNomeEmitente ? QStringLiteral("Contendo")
                                                                               : QStringLiteral("="));
    Word_Search->setFocus();
}

void TF_Nota_Entrada_Novo::ComboOperadorCloseUp()
{
    Word_Search->setFocus();
}

void TF_Nota_Entrada_Novo::Combo_EmpresaCloseUp()
{
    btnLocalizaClick(Combo_Empresa);
}

void TF_Nota_Entrada_Novo::Word_SearchKeyDown(int& Key)
{
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && btnLocaliza->isEnabled())
        btnLocalizaClick(Word_Search);
}

// Enter in the search text is the text's own: it runs the search instead of
// moving on to the next control.
void TF_Nota_Entrada_Novo::FormKeyPress(QObject* Sender, QChar& Key)
{
    if (Key == QChar(13) && Word_Search->hasFocus())
        return;
    TF_EntryGrid2::FormKeyPress(Sender, Key);
}

void TF_Nota_Entrada_Novo::Word_SearchExit()
{
    if (ComboCampo->currentIndex() != cpCodigoEmitente)
        return;
    const QString texto = Word_Search->text().trimmed();
    lbEmitente->setText(
        texto.isEmpty()
            ? QString()
            : BuscaValorCampo(QStringLiteral("KORDA_MAT.FORNECEDOR"), QStringLiteral("RAZAO_SOCIAL"),
                              QStringLiteral("CODIGO_FORNECEDOR"), QString(), rtl::Variant(texto))
                  .toString());
}

void TF_Nota_Entrada_Novo::Word_SearchChange()
{
    const bool porChave =
        !Word_Search->text().trimmed().isEmpty() && ComboCampo->currentIndex() == cpChaveAcesso;
    for (QWidget* w : std::initializer_list<QWidget*>{
             CkbAbertas, CkbDivergentes, CkbFechadas, CkbAdvertencia, CkbCanceladas, CkbDenegadas,
             DataInicialEd, DataFinalEd, cxDataInicial, cxDataFinal, cxDataInicialMultiCTE,
             cxDataFinalMultiCTE, Label4, Label6, Label7, lbPeriodoMultiCTE})
        w->setEnabled(!porChave);
}

void TF_Nota_Entrada_Novo::btnPesquisaEmitenteClick()
{
    Word_Search->setFocus();
    if (!F_PesquisaGlobal5Report)
        return;
    F_PesquisaGlobal5Report->parametrosPesquisa = TParametrosPesquisa();
    F_PesquisaGlobal5Report->parametrosPesquisa.Sql =
        QStringLiteral("SELECT CODIGO_FORNECEDOR \"Código\", RAZAO_SOCIAL \"Razão Social\", CGC \"CNPJ\"\n"
                       "  FROM KORDA_MAT.FORNECEDOR");
    const std::unique_ptr<QStringList> linha = F_PesquisaGlobal5Report->Open();
    if (linha && !linha->isEmpty()) {
        Word_Search->setText(linha->first());
        Word_SearchExit();
    }
}
