// bootstrap_objects.cpp: the "VeltoRec" object of the first scene.
#include "app/bootstrap_objects.h"

#include "engine/object.h"
#include "framework/core/velto_rec.h"

namespace app {

void AddBootstrapObjects() {
  engine::CreateObject("VeltoRec")->AddComponent<corvane::VeltoRec>();
}

}  // namespace app
