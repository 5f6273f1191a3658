#pragma once

#include "module/edoc_manager/nfe/U_eDoc_CancelamentoNFe.h"
#include "module/framework/U_RotinasGlobais_Retornos.h"

class EdocManagerCore;

// How the web-API manager cancels an NFS-e ("Cancela" on the NFS-e tab, the
// NF-e road): the RPS (city, series, number, integration id) posted to the
// service's NFS-e cancellation, then the NFS-e consulted by its integration
// id. Only a consult that finds it cancelled counts: its protocol and date
// (the server's time when it gives none) are stored, with no XML and no
// Supplier Pay step; any other answer rolls back with the service's reply.
TEnvioCancelamentoNFe EnvioCancelamentoNFSe(EdocManagerCore& nucleo);

// Stores an NFS-e a reply or consult of the service finds cancelled (the
// business cancellation first), keeping the XML the reply carried.
void GravarNFSeCancelada(EdocManagerCore& nucleo, const TRetornoManager& retorno);
