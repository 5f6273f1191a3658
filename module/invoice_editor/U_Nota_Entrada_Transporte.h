#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataLookupCombo.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QToolButton>

class QLabel;
class QWidget;

class TF_Nota_Entrada_Detalhe_Novo;

// The transport tab of the invoice editor (page tbsTransporte): freight type,
// transport modality, carrier, vehicle plate, freight cities and volumes; how
// a document model and an entry category lock or fill them, and how a CT-e
// takes its carrier from the invoice's partner.
class TNota_Entrada_Transporte : public QObject {
    Q_OBJECT
public:
    explicit TNota_Entrada_Transporte(TF_Nota_Entrada_Detalhe_Novo& Editor);
    ~TNota_Entrada_Transporte() override;

    void Vincula();

    // Controls.
    QWidget* pnlTransporte = nullptr;
    QWidget* pnlTipoFrete = nullptr;
    QWidget* pnlModalidadeTransporte = nullptr;
    QWidget* Panel4 = nullptr;
    QLabel* lblTipoFrete = nullptr;
    ui::DataLookupCombo* DBLookupComboBox1 = nullptr; // TIPO_FRETE
    QLabel* lblModalidade = nullptr;
    ui::DataEdit* DBEdit17 = nullptr; // CODIGO_MODALIDADE_TRANSPORTE
    QToolButton* b_modalidade = nullptr;
    ui::DataEdit* DBText_Modalidade = nullptr;
    QLabel* lblTransportadora = nullptr;
    ui::DataEdit* DBEdit13 = nullptr; // SEQUENCIAL_TRANSPORTADORA
    QToolButton* b_transportadora = nullptr;
    ui::DataEdit* DBText_Transportadora = nullptr;
    QLabel* lblPlaca = nullptr;       // "Placa Veículo / UF"
    ui::DataEdit* DBEdit14 = nullptr; // PLACA_VEICULO
    ui::DataEdit* DBEdit15 = nullptr; // UF_PLACA
    QLabel* lblOrigem = nullptr;
    ui::DataEdit* DBEdit19 = nullptr; // ORIGEM_FRETE
    QToolButton* btnCidadeOrigem = nullptr;
    ui::DataEdit* DBText_Origem = nullptr;
    QLabel* lblDestino = nullptr;
    ui::DataEdit* DBEdit22 = nullptr; // DESTINO_FRETE
    QToolButton* btnCidadeDestino = nullptr;
    ui::DataEdit* DBText_Destino = nullptr;
    QLabel* lblQuantidadeVolumes = nullptr;
    ui::DataEdit* DBEdit20 = nullptr; // QUANTIDADE_VOLUMES
    QLabel* lblEspecieVolumes = nullptr;
    ui::DataEdit* DBEdit21 = nullptr; // ESPECIE_VOLUMES

    // The freight-type list and the category's transport defaults.
    db::Query Q_ModalidadeFrete;
    db::DataSource DS_ModalidadeFrete;
    db::Query Q_ModalidadeTransporte;

    // Routines.
    void ConfiguraTransportePorModelo();
    void DesabilitaTransporte();
    void HabilitaTransporte();
    void ExibePlacaVeiculo(bool visivel);
    // An imported invoice keeps the transport data of its document.
    // The locks of an imported invoice; false lifts them for the next invoice.
    void TravaNotaImportada(bool trava = true);
    void AtualizaTransportadoraCTe();
    bool AbaTransporteVisivel() const;

    // Handlers.
    void DBEdit13Exit(QObject* Sender);
    void b_transportadoraClick(QObject* Sender);
    void b_modalidadeClick(QObject* Sender);
    void DBEdit17Exit(QObject* Sender);
    void btnCidadeOrigemClick(QObject* Sender);
    void btnCidadeDestinoClick(QObject* Sender);
    void DBEdit19Exit(QObject* Sender);
    void DBEdit22Exit(QObject* Sender);
    void Q_ModalidadeFreteBeforeOpen(db::Dataset& DataSet);
    void Q_ModalidadeTransporteBeforeOpen(db::Dataset& DataSet);

private:
    void CriaControles();
    void LigaEventos();
    QList<QWidget*> EditsTransporte() const;
    QList<QWidget*> LabelsETextos() const;
    QString VersaoXmlNfe() const;
    void PesquisaCidade(QWidget* Edit, const QString& Campo,
                        void (TNota_Entrada_Transporte::*Saida)(QObject*), QObject* Sender);

    TF_Nota_Entrada_Detalhe_Novo& Editor;
    db::DataSource DS_Nota_Entrada;
};
