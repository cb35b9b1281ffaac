#pragma once
// Interface and class ids of the physics subsystem.
namespace kelo::ruv::world {

constexpr unsigned int IID_IPhysicsSystem = 50130;
constexpr unsigned int CID_BasicPhysicsSystem = 50131;
constexpr unsigned int IID_IPhysicsNode = 50210;
constexpr unsigned int CID_PhysicsNode = 50211;
constexpr unsigned int CID_PointPhysicsNode = 50212;
constexpr unsigned int CID_RotationalPointPhysicsNode = 50213;
constexpr unsigned int CID_StaticPhysicsNode = 50214;
constexpr unsigned int CID_SoldierPhysicsNode = 50215;
constexpr unsigned int IID_IResponsePhysics = 50220;
constexpr unsigned int CID_ResponsePhysics = 50221;
constexpr unsigned int CID_PointResponsePhysics = 50222;
constexpr unsigned int CID_RotationalPointResponsePhysics = 50223;
constexpr unsigned int CID_StaticResponsePhysics = 50224;
constexpr unsigned int CID_SoldierResponsePhysics = 50225;
constexpr unsigned int IID_IPhysicsNodeManager = 50240;
constexpr unsigned int CID_PhysicsNodeManager = 50241;
constexpr unsigned int IID_IResponsePhysicsManager = 50270;
constexpr unsigned int CID_ResponsePhysicsManager = 50271;

} // namespace kelo::ruv::world
