// The field's own answers to the body collision objects' two neighbours: map objects are the
// records of the field world's object table (moved through their model object, which marks its
// transform changed), and a model's collision set is the parts of its collision collection,
// each placed in world space once per frame. The program installs both at start-up; tests that
// drive the push-out with their own fakes install those instead.
#pragma once

namespace vesk {

class IBodyColMapObjects;
class IBodyColModelShapes;

IBodyColMapObjects& GetFieldBodyColMapObjects();
IBodyColModelShapes& GetFieldBodyColModelShapes();
// Installs both for the program.
void InstallFieldBodyColServices();

}  // namespace vesk
