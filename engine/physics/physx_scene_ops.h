// Scene and collection operations over the published physics record: what every physics user
// calls instead of touching the scene. Changes take the scene's write lock around the one scene
// call (or the loop that settles a collection); none of them waits for a step. Also the
// conversions between the engine's math records and the physics layer's poses, collection
// loading from serialized bytes, shape resource release, materials, simple actors and mesh
// cooking. Without a published physics record every operation does nothing and answers
// null, false or 0 (the lock operations still answer true).
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "platform/physics/physics_sdk.h"

namespace varo {

// ---- conversions ----
inline plat::physics::Vec3 ToPxVec3(const TVector3& v) {
    return {v.x, v.y, v.z};
}
inline TVector3 FromPxVec3(const plat::physics::Vec3& v) {
    return {v.x, v.y, v.z};
}
inline plat::physics::Quat ToPxQuat(const TVector4& q) {
    return {q.x, q.y, q.z, q.w};
}
inline TVector4 FromPxQuat(const plat::physics::Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
// The rotation of a 3x4's 3x3 part and its translation column.
plat::physics::Pose PoseFromMatrix34(const TMatrix34& m);
TMatrix34 Matrix34FromPose(const plat::physics::Pose& pose);
// A four-float rotation record: a quaternion, or Euler angles when w is exactly 10.0
// (Rz(z)·Ry(y)·Rx(x)).
plat::physics::Quat QuatFromRotationRecord(const float r[4]);

// ---- locks ----
bool LockPhysXSceneRead();
bool UnlockPhysXSceneRead();
bool LockPhysXSceneWrite();
bool UnlockPhysXSceneWrite();

// ---- actors and collections ----
bool AddActorToScene(plat::physics::RigidActor& actor);
// Only an actor that is in a scene is removed (under the lock).
bool RemoveActorFromScene(plat::physics::RigidActor& actor);
bool AddCollectionToScene(const plat::physics::Collection& collection);
// Adds the collection, then stills every body of it; the number of actors.
uint32_t AddCollectionToSceneAtRest(const plat::physics::Collection& collection);
// Takes each rigid actor of the collection that is in a scene out of it; the number of rigid
// actors, in a scene or not.
uint32_t RemoveCollectionActors(const plat::physics::Collection& collection);
// Every rigid actor's pose P becomes P·T with T the rotation and translation of `matrix`; the
// number of rigid actors.
uint32_t MoveCollection(const plat::physics::Collection& collection, const TMatrix34& matrix);
// Sets the filter data of every shape object of the collection; the number of shapes.
uint32_t SetCollectionSimulationFilterData(const plat::physics::Collection& collection,
                                           const plat::physics::FilterData& data);
uint32_t SetCollectionQueryFilterData(const plat::physics::Collection& collection,
                                      const plat::physics::FilterData& data);

// Reads a serialized collection: the platform tag at byte 16 is stamped "W_64" (our format has
// one layout), the bytes are copied to the first 128-byte boundary of a block from the physics
// memory area, and the collection is made from that copy. *raw receives the block (also when
// the collection is null); the caller frees it with FreePhysXBlock after releasing the
// collection. Null, with *raw null, for fewer than 20 bytes or no block.
plat::physics::Collection* DeserializeCollection(void** raw, void* bytes, uint32_t byteCount);
bool SerializeCollection(plat::physics::OutputStream& out, plat::physics::Collection& collection);
void FreePhysXBlock(void* pointer);

// Releases the shape's releasable materials and its releasable mesh.
void ReleaseShapeResources(plat::physics::Shape& shape);
void ReleaseActorShapeResources(plat::physics::RigidActor& actor);
void DetachAllShapes(plat::physics::RigidActor& actor);

plat::physics::Material* CreatePhysXMaterial(float staticFriction, float dynamicFriction, float restitution);
plat::physics::Material* CreatePhysXMaterial(const float values[3]);
// A rigid dynamic or static actor at the position (identity rotation); when the pose is refused,
// a second one at the origin.
plat::physics::RigidActor* CreateRigidActor(bool dynamic, const TVector3& position);
// A static actor at the pose with one plane shape of the material (shape flags 0x0B).
plat::physics::RigidStatic* CreatePlaneActor(const TVector3& position, const TVector4& rotation,
                                             plat::physics::Material& material);

// Cooks and makes a triangle mesh from points 16 bytes apart (w ignored). Null for fewer than 3
// points, no points, indices null and a point count that is not a multiple of 3 (the points then
// form the triangles in order), bad indices, or no cooking. The 16-bit form refuses more than
// 0xFFFF points.
plat::physics::TriangleMesh* CookTriangleMesh32(const TVector4* points, uint32_t pointCount, const uint32_t* indices,
                                                uint32_t indexCount);
plat::physics::TriangleMesh* CookTriangleMesh16(const TVector4* points, uint32_t pointCount, const uint16_t* indices,
                                                uint32_t indexCount);

}  // namespace varo
