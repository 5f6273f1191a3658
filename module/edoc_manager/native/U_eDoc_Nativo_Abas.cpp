// The tabs of the in-process manager: the selection bar over the list of the
// tab shown, and the set-up of the load-list, trip and MDF-e tabs when the
// user moves to them, from the company's components (the document-manager
// service is not asked).
#include "module/edoc_manager/native/U_eDoc_Nativo.h"

#include "module/framework/C_ToolBarStrip.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/PageControl.h"

#include <QLabel>
#include <QPushButton>

void TF_eDoc_Nativo::ligaAbas()
{
    LigaClique(b_SelecionarTodos, [this](QObject* s) { b_SelecionarTodosClick(s); });
    LigaClique(b_DesmarcarTodos, [this](QObject* s) { b_DesmarcarTodosClick(s); });
    LigaClique(b_InverterSelecao, [this](QObject* s) { b_InverterSelecaoClick(s); });
    PageControl1->OnChange = [this](QObject* s) { PageControl1Change(s); };
}

void TF_eDoc_Nativo::b_SelecionarTodosClick(QObject*)
{
    marcarListaMostrada(1);
}

void TF_eDoc_Nativo::b_DesmarcarTodosClick(QObject*)
{
    marcarListaMostrada(0);
}

void TF_eDoc_Nativo::b_InverterSelecaoClick(QObject*)
{
    marcarListaMostrada(-1);
}

void TF_eDoc_Nativo::marcarListaMostrada(int modo)
{
    // A load list shows its trips and manifests on tabs of their own: the
    // other tabs' ticks stay as the user left them.
    switch (const TAbaEdoc aba = abaMostrada()) {
    case TAbaEdoc::MDFe:
        modo < 0 ? inverterSelecaoMDFe() : marcarTodosMDFe(modo);
        return;
    case TAbaEdoc::OrdemCompra:
    case TAbaEdoc::Romaneio:
    case TAbaEdoc::Viagem:
    case TAbaEdoc::CTe:
        nucleo().marcar(aba, modo);
        return;
    default:
        return;
    }
}

void TF_eDoc_Nativo::PageControl1Change(QObject*)
{
    switch (abaMostrada()) {
    case TAbaEdoc::Viagem:
        configurarAbaViagemNativo();
        break;
    case TAbaEdoc::Romaneio:
        configurarAbaRomaneioNativo();
        break;
    case TAbaEdoc::MDFe:
        configurarAbaMDFeNativo(false);
        break;
    default:
        return;
    }
    for (auto it = m_botoes.cbegin(); it != m_botoes.cend(); ++it)
        atualizaBotao(it.key());
}

void TF_eDoc_Nativo::configurarAbaViagemNativo()
{
    db::Query& viagem = nucleo().Q_Viagem();
    if (v_sequencial_romaneio_viagem != 0) {
        viagem.Close();
        viagem.ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).SetAsInteger(v_sequencial_romaneio_viagem);
        viagem.Open();
    }
    if (!viagem.Active() || viagem.IsEmpty())
        return;
    for (QPushButton* b : {btnComprovante, btnTermoCompromisso, btnEncerra, BtnCertificados})
        ui::setShown(b, false);
    for (QPushButton* b : {btnDocumentos, btnPreview, btnExporta, btnInutiliza})
        ui::setShown(b, true);
    LblDanfeDacte->setText(QStringLiteral("DACTE"));
    nucleo().abreParametros(nucleo().empresaAtual());
    carregarModosCTe();
    mostraMotivoContingencia(*m_spdCTe);
}

void TF_eDoc_Nativo::configurarAbaRomaneioNativo()
{
    for (QPushButton* b :
         {btnComprovante, btnDocumentos, btnTermoCompromisso, btnPreview, btnExporta, btnInutiliza})
        ui::setShown(b, true);
    for (QPushButton* b : {btnEncerra, BtnCertificados})
        ui::setShown(b, false);
    LblDanfeDacte->setText(QStringLiteral("DANFE"));
    nucleo().abreParametros(nucleo().empresaAtual());
    carregarModosNFe();
    mostraMotivoContingencia(*m_spdNFe);
}
