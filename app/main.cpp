// main.cpp: deskpick's entry point.
#include "app/scenes.h"
#include "engine/runner/app_runner.h"

int main(int argc, char** argv) {
  return engine::RunApp(argc, argv, app::Definition());
}
