#pragma once

class EdocManagerCore;
class QWidget;
namespace db {
class Query;
}

// "Preview" on the NFS-e tab of both managers, over the NFS-e selection:
// the service's PDF of every NFS-e it prints, merged into one file and
// opened, and the conference copy (key list 5) of the others, shown in a
// preview owned by `dono`. `progresso` writes the download lines to the log.
void PreviewNFSe(EdocManagerCore& nucleo, db::Query& selecao, QWidget* dono, bool progresso);
